// Vector and rotation maths.
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace Math {
// Stateless helpers for vectors, quaternions and plain floats; the velocity SmoothDamp needs
// between calls is held by the caller. Several functions test for near-zero lengths or clamp a
// cosine first, because a division by zero or an acos beyond 1 would give NaN. The larger ones
// build on the smaller: Slerp measures an angle and hands it to RotateTowards, which moves the
// length through MoveTowards, and DeltaAngle wraps through Repeat.
float Distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b); }

float Angle(const glm::vec3& from, const glm::vec3& to) {
  const float d = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (d < 1e-15f) return 0.f;
  // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN.
  const float c = std::clamp(glm::dot(from, to) / d, -1.f, 1.f);
  return std::acos(c) * kRad2Deg;
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
  const float a = Angle(from, to);
  // The cross product points along axis for a positive turn: from +z to +x about up gives +90.
  // Exactly opposite vectors give s = 0 and so +180.
  const float s = glm::dot(axis, glm::cross(from, to));
  return s < 0.f ? -a : a;
}

glm::vec3 Normalized(const glm::vec3& v) {
  const float l = glm::length(v);
  return l > kEpsilon ? v / l : glm::vec3(0.f);
}

glm::vec3 RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxRadians, float maxMagnitude) {
  const float lc = glm::length(current), lt = glm::length(target);
  // A zero vector has no direction to turn, so the move is a straight line limited by maxMagnitude
  // alone.
  if (lc < kEpsilon || lt < kEpsilon) return MoveTowards(current, target, maxMagnitude);
  const glm::vec3 a = current / lc, b = target / lt;
  // atan2 stays exact near parallel directions, where acos of a rounded dot reads ~3e-4 rad of noise.
  const float angle = std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b));
  const float newLen = MoveTowards(lc, lt, maxMagnitude);
  if (angle < 1e-6f) return b * newLen;
  // The share of the full angle allowed in this step: 90 degrees apart with a limit of 30 gives t
  // = 1/3.
  const float t = std::min(1.f, maxRadians / angle);
  glm::vec3 axis = glm::cross(a, b);
  if (glm::length(axis) < 1e-6f) {
    // Opposite directions: any perpendicular turns; prefer about up so bodies stay upright.
    axis = std::fabs(a.y) < 0.99f ? glm::cross(a, kUp) : glm::cross(a, kRight);
  }
  axis = glm::normalize(axis);
  const glm::quat q = glm::angleAxis(angle * t, axis);
  return glm::normalize(q * a) * newLen;
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxStep) {
  const glm::vec3 d = target - current;
  const float l = glm::length(d);
  if (l <= maxStep || l < 1e-9f) return target;
  return current + d / l * maxStep;
}

float MoveTowards(float current, float target, float maxStep) {
  // Returning the target itself makes the last step land exactly: from 2 to 10 by 3 gives 5, 8,
  // 10.
  if (std::fabs(target - current) <= maxStep) return target;
  return current + (target > current ? maxStep : -maxStep);
}

glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t) {
  t = Clamp01(t);
  const float la = glm::length(a), lb = glm::length(b);
  if (la < kEpsilon || lb < kEpsilon) return a + (b - a) * t;
  const float angle = std::atan2(glm::length(glm::cross(a / la, b / lb)), glm::dot(a / la, b / lb));
  // Direction and length advance by the same share: lengths 2 and 4 at t = 0.5 give half the angle
  // and length 3.
  return RotateTowards(a, b, angle * t, std::fabs(lb - la) * t);
}

// The normal must have unit length: (1, -1, 0) on a floor facing up gives (1, 1, 0).
glm::vec3 Reflect(const glm::vec3& dir, const glm::vec3& normal) { return dir - 2.f * glm::dot(dir, normal) * normal; }

glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& normal) {
  const float n2 = glm::dot(normal, normal);
  if (n2 < 1e-12f) return v;
  // Dividing by the squared length lets the normal have any length above the cutoff.
  return v - normal * (glm::dot(v, normal) / n2);
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  const float fl = glm::length(forward);
  if (fl < kEpsilon) return glm::quat(1, 0, 0, 0);
  const glm::vec3 z = forward / fl;
  glm::vec3 x = glm::cross(up, z);
  // With up parallel to forward the cross product vanishes, so another reference axis is taken,
  // one that is not itself along z.
  if (glm::length(x) < kEpsilon) x = glm::cross(std::fabs(z.y) < 0.99f ? kUp : kForward, z);
  x = glm::normalize(x);
  const glm::vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

glm::quat AngleAxis(float degrees, const glm::vec3& axis) { return glm::angleAxis(degrees * kDeg2Rad, Normalized(axis)); }

glm::quat Euler(const glm::vec3& d) {
  return AngleAxis(d.y, kUp) * AngleAxis(d.x, kRight) * AngleAxis(d.z, kForward);
}

glm::vec3 EulerAngles(const glm::quat& qIn) {
  const glm::quat q = glm::normalize(qIn);
  const glm::mat3 m = glm::mat3_cast(q);
  // m = Ry * Rx * Rz; m[2][1] (column 2, row 1) = -sin(x).
  const float sx = std::clamp(-m[2][1], -1.f, 1.f);
  // asin covers only -90..90, so a pitch of 120 comes back as the equal rotation (60, 180, 180).
  float x = std::asin(sx), y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking almost straight up or down, y and z turn about the same line; z is fixed at 0 and y
    // takes the whole turn.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  auto wrap = [](float r) {
    float d = r * kRad2Deg;
    d = std::fmod(d, 360.f);
    if (d < 0.f) d += 360.f;
    if (d >= 360.f - 1e-4f) d = 0.f;
    return d;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

float Angle(const glm::quat& a, const glm::quat& b) {
  // q and -q are the same rotation, hence the absolute value; the dot is the cosine of half the
  // angle.
  const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
  return d > 1.f - 1e-6f ? 0.f : std::acos(d) * 2.f * kRad2Deg;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle < 1e-4f) return to;
  return glm::slerp(from, to, std::min(1.f, maxDegrees / angle));
}

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.f; }
// floor rounds down for negative t too, so Repeat(-30, 360) is 330. The length must be above zero.
float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.f, length); }
float DeltaAngle(float current, float target) {
  // Takes the short way round: 350 to 10 wraps -340 to 20, and 10 to 350 gives 340, then -20.
  float d = Repeat(target - current, 360.f);
  if (d > 180.f) d -= 360.f;
  return d;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.f / smoothTime;
  const float x = omega * dt;
  // A rational approximation of exp(-x), which stays between 0 and 1 for x >= 0 however long the
  // frame.
  const float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Never overshoot: a damped value that crosses its target stops on it.
  if ((target - current > 0.f) == (out > target)) {
    out = target;
    velocity = 0.f;
  }
  return out;
}

bool IsFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(const glm::quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
}  // namespace Math
