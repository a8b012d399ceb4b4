// World pose maths in the game's conventions: y up, +z forward, +x right, Euler z-x-y, signed angles.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace {
testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  if (glm::length(a - b) <= eps) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                     << ", " << b.z << ")";
}
}  // namespace

TEST(TransformMaths, AxesFollowTheRotation) {
  Scene scene;
  Transform& t = scene.CreateGameObject("t")->transform();
  EXPECT_TRUE(Near(t.forward(), {0, 0, 1}));
  EXPECT_TRUE(Near(t.right(), {1, 0, 0}));
  EXPECT_TRUE(Near(t.up(), {0, 1, 0}));
  struct Case {
    glm::vec3 euler, forward, right, up;
  };
  const Case cases[] = {
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   // yaw right: facing east
      {{0, -90, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  // facing west
      {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},   // pitch down
      {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},   // roll left
      {{0, 180, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    t.SetEulerAngles(c.euler);
    EXPECT_TRUE(Near(t.forward(), c.forward)) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    EXPECT_TRUE(Near(t.right(), c.right)) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    EXPECT_TRUE(Near(t.up(), c.up)) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
  }
  // Rotate about an own axis versus a world axis.
  t.SetEulerAngles({0, 90, 0});
  t.Rotate(glm::vec3(1, 0, 0), 90.f, Space::Self);  // pitch about its own right (-z): looks down
  EXPECT_TRUE(Near(t.forward(), {0, -1, 0}));
  t.SetEulerAngles({0, 90, 0});
  t.Rotate(glm::vec3(1, 0, 0), 90.f, Space::World);  // about world x: +x forward stays put
  EXPECT_TRUE(Near(t.forward(), {1, 0, 0}));
}

TEST(TransformMaths, WorldPoseComposesDownTheChainAndInverts) {
  Scene scene;
  Transform& p = scene.CreateGameObject("p")->transform();
  Transform& c = scene.CreateGameObject("c", &p)->transform();
  p.SetLocalPosition({1, 2, 3});
  p.SetLocalEulerAngles({0, 90, 0});
  p.SetLocalScale(glm::vec3(2));
  c.SetLocalPosition({1, 0, 0});
  c.SetLocalEulerAngles({0, 90, 0});
  EXPECT_TRUE(Near(c.position(), {1, 2, 1}));
  EXPECT_TRUE(Near(c.forward(), {0, 0, -1}));
  EXPECT_TRUE(Near(c.lossyScale(), glm::vec3(2)));
  const glm::vec3 q(0.3f, -1.f, 4.f);
  EXPECT_TRUE(Near(c.InverseTransformPoint(c.TransformPoint(q)), q));
  EXPECT_TRUE(Near(c.TransformDirection({0, 0, 1}), c.forward()));
  EXPECT_TRUE(Near(c.TransformVector({0, 0, 1}), c.forward() * 2.f));
  // Setting the world pose under a moved parent, and the cache following a parent move.
  c.SetPosition({0, 0, 0});
  EXPECT_TRUE(Near(c.position(), {0, 0, 0}));
  p.SetLocalPosition({0, 5, 0});  // the child keeps its offset from the parent: (-1, -2, -3)
  EXPECT_TRUE(Near(c.position(), {-1, 3, -3}));
  c.LookAt({4, 3, -3});
  EXPECT_TRUE(Near(c.forward(), {1, 0, 0}));
}

TEST(TransformMaths, EulerAnglesRoundTripInTheEditorOrder) {
  const glm::vec3 cases[] = {{0, 0, 0},     {10, 20, 30},   {350, 45, 0},  {0, 270, 0},
                             {30, 200, 300}, {80, 10, 170}, {275, 359, 1}, {45, 0, 180}};
  for (const glm::vec3& e : cases) {
    const glm::vec3 back = Math::EulerAngles(Math::Euler(e));
    EXPECT_TRUE(Near(back, e, 2e-3f)) << e.x << "," << e.y << "," << e.z;
  }
  // Out-of-range input comes back in [0, 360) as the same rotation.
  const glm::vec3 wrapped = Math::EulerAngles(Math::Euler(-10.f, 370.f, -90.f));
  EXPECT_TRUE(Near(wrapped, {350, 10, 270}, 2e-3f));
  // At the pole only the sum of yaw and roll matters; the rotation must survive.
  const glm::quat pole = Math::Euler(90.f, 30.f, 20.f);
  EXPECT_LT(Math::Angle(Math::Euler(Math::EulerAngles(pole)), pole), 0.05f);
  // Euler applies z, then x, then y.
  const glm::quat composed = Math::AngleAxis(30.f, Math::kUp) * Math::AngleAxis(20.f, Math::kRight) *
                             Math::AngleAxis(10.f, Math::kForward);
  EXPECT_LT(Math::Angle(Math::Euler(20.f, 30.f, 10.f), composed), 1e-3f);
}

TEST(TransformMaths, SignedAnglesArePositiveClockwiseSeenFromAbove) {
  struct Case {
    glm::vec3 from, to;
    float angle;
  };
  const Case cases[] = {
      {{1, 0, 0}, {0, 0, 1}, -90.f},  // east to north: counter-clockwise
      {{0, 0, 1}, {1, 0, 0}, 90.f},   // north to east
      {{0, 0, 1}, {-1, 0, -1}, -135.f},
      {{0, 0, 1}, {0, 0, 1}, 0.f},
      {{0, 0, -1}, {-1, 0, 0}, 90.f},  // south to west
  };
  for (const Case& c : cases) EXPECT_NEAR(Math::SignedAngle(c.from, c.to, Math::kUp), c.angle, 1e-3f);
  EXPECT_NEAR(Math::Angle(glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0)), 180.f, 1e-3f);
  EXPECT_NEAR(Math::DeltaAngle(350.f, 10.f), 20.f, 1e-4f);
  EXPECT_NEAR(Math::DeltaAngle(10.f, 350.f), -20.f, 1e-4f);
  // Turning toward a direction by at most an angle keeps the length.
  const glm::vec3 turned = Math::RotateTowards(glm::vec3(0, 0, 2), glm::vec3(1, 0, 0), 45.f * Math::kDeg2Rad, 0.f);
  EXPECT_TRUE(Near(turned, glm::vec3(std::sqrt(2.f), 0, std::sqrt(2.f))));
}
