// The fit is solved edge by edge: each edge of the picture is a plane through the camera, and a point is
// inside that edge when the camera stands on the right side of the plane parallel to it through the point.
// Moving back along the view widens the picture on all sides at once, so the deepest allowed depth comes
// from the tightest pair of opposite edges, and at that depth the sideways offset is clamped into the
// range the two edges of its axis leave.
#include "presentation/CameraFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct Axis {
  float low = -std::numeric_limits<float>::infinity();  // the camera's coordinate must be >= low + kLow z
  float high = std::numeric_limits<float>::infinity();  // and <= high - kHigh z
  float kLow = 0.f, kHigh = 0.f;
  // The nearest depth at which the range is not empty; any depth further back leaves it wider.
  float DepthNeeded() const { return (high - low) / (kLow + kHigh); }
  // At a depth capped before the points fit, the range is empty: the middle splits the overflow evenly.
  float Place(float z, float from) const {
    const float lo = low + kLow * z, hi = high - kHigh * z;
    return lo > hi ? 0.5f * (lo + hi) : std::clamp(from, lo, hi);
  }
};

Axis MakeAxis(std::span<const glm::vec3> points, int i, float kLow, float kHigh) {
  Axis a;
  a.kLow = kLow;
  a.kHigh = kHigh;
  for (const glm::vec3& p : points) {
    // Right or top edge: p[i] - c[i] <= kLow (p.z - c.z)  <=>  c[i] >= p[i] - kLow p.z + kLow c.z.
    a.low = std::max(a.low, p[i] - kLow * p.z);
    // Left or bottom edge: c[i] - p[i] <= kHigh (p.z - c.z)  <=>  c[i] <= p[i] + kHigh p.z - kHigh c.z.
    a.high = std::min(a.high, p[i] + kHigh * p.z);
  }
  return a;
}

}  // namespace

glm::vec3 FramingOffset(std::span<const glm::vec3> points, const FramingView& view, glm::vec3 from) {
  from.z = std::min(from.z, 0.f);
  if (points.empty()) return from;
  const float ty = std::tan(glm::radians(std::clamp(view.fovY, 1.f, 179.f)) * 0.5f);
  const float tx = ty * std::max(view.aspect, 1e-3f);
  auto keep = [](float margin) { return 1.f - std::clamp(margin, 0.f, 0.9f); };
  const Axis x = MakeAxis(points, 0, tx * keep(view.marginSide), tx * keep(view.marginSide));
  const Axis y = MakeAxis(points, 1, ty * keep(view.marginTop), ty * keep(view.marginBottom));
  // A point at the camera's own depth fits no picture: the nearest one stays a unit in front.
  float nearest = points.front().z;
  for (const glm::vec3& p : points) nearest = std::min(nearest, p.z);
  float z = std::min({from.z, x.DepthNeeded(), y.DepthNeeded(), nearest - 1.f});
  z = std::max(z, -std::max(view.maxPullBack, 0.f));
  return {x.Place(z, from.x), y.Place(z, from.y), z};
}
