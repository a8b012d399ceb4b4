// Where a camera of fixed orientation must stand so a set of points lies inside its picture with margins:
// the battle framing that keeps the hero and every awake enemy on screen.
#pragma once
#include <span>

#include <glm/glm.hpp>

// The picture the points must fit in: vertical field of view, width over height, and the share of each
// half-screen kept free at every edge (so a bar above a head or a thumb over the joystick hides nothing).
struct FramingView {
  float fovY = 60.f;  // degrees
  float aspect = 9.f / 16.f;
  float marginSide = 0.1f;
  float marginTop = 0.15f;
  float marginBottom = 0.1f;
  float maxPullBack = 30.f;  // world units along the view axis; the framing never goes further back
};

// The smallest move of the camera from `from` that frames every point. Points, `from` and the result are
// in the space of the camera's anchor (x right, y up, z along the view, the anchor at the origin): the
// camera only moves back from `from` (never in front of the anchor), and sideways only as far as the
// points need. `from` itself when the points already fit there, and for an empty set.
glm::vec3 FramingOffset(std::span<const glm::vec3> points, const FramingView& view, glm::vec3 from = glm::vec3(0.f));
