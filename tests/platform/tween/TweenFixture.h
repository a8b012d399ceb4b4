// A scene and frame loop with a tween runner, advanced at 60 fps; printing for glm values.
#pragma once
#include <gtest/gtest.h>

#include <ostream>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/FrameLoop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"

namespace glm {
// GoogleTest finds these by argument-dependent lookup, so they must live in namespace glm.
inline void PrintTo(const vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(const quat& q, std::ostream* os) { *os << "q(" << q.w << ", " << q.x << ", " << q.y << ", " << q.z << ")"; }
}  // namespace glm

// Compares axis by axis, not by distance: being off by just under eps on all three axes still
// passes. A NaN on any axis fails.
inline testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  if (glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(eps)))) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not near (" << b.x << ", "
                                     << b.y << ", " << b.z << ")";
}
// Same orientation (q and -q are one rotation).
inline testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b, float eps = 1e-5f) {
  // For unit quaternions |dot| is the cosine of half the angle between them, so the default eps of
  // 1e-5 lets about half a degree through.
  if (std::fabs(std::fabs(glm::dot(a, b)) - 1.f) <= eps) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "rotations differ (|dot| = " << std::fabs(glm::dot(a, b)) << ")";
}

class TweenTest : public ::testing::Test {
 protected:
  struct FreshTime {
    FreshTime() { Time::Reset(); }
    ~FreshTime() { Time::Reset(); }
  };
  explicit TweenTest(size_t capacity = 256) : runner(capacity) { loop.AddService(&runner); }

  void Frame(float dt = 1.f / 60.f) { loop.Tick(dt, dt); }
  void Frames(int n, float dt = 1.f / 60.f) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  Transform& NewTransform(const char* name = "t", Transform* parent = nullptr) {
    return scene.CreateGameObject(name, parent)->transform();
  }

  // Declaration order matters: fresh comes first, so Time is reset before the other members are
  // built and again after they are gone. The loop comes last because it is built from scene, and
  // it is destroyed before the runner registered with it.
  FreshTime fresh;
  Scene scene;
  TweenRunner runner;
  FrameLoop loop{scene};
};
