// The curve-driven swing: angle = curve(cycle fraction) x MaxAngle about Axis (parent space) on top of
// the start rotation, restarting at Offset each time the object is shown.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/app/World.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "presentation/LocalRotator.h"

namespace {

constexpr float kDt = 0.05f;

// Angle of q relative to start, about axis (signed).
float AngleAbout(const glm::quat& q, const glm::quat& start, const glm::vec3& axis) {
  const glm::quat d = q * glm::inverse(start);
  const float angle = glm::degrees(2.f * std::atan2(glm::dot(glm::vec3(d.x, d.y, d.z), glm::normalize(axis)), d.w));
  return angle > 180.f ? angle - 360.f : angle;
}

class LocalRotatorTest : public ::testing::Test {
 protected:
  LocalRotator* Make(float loop, float offset, glm::vec3 axis = {0, 1, 0}) {
    GameObject* g = world.scene().CreateGameObject("Rotor");
    g->SetActive(false);
    g->transform().SetLocalRotation(start);
    auto* r = g->AddComponent<LocalRotator>();
    r->Curve = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);  // angle grows over the cycle
    r->LoopLength = loop;
    r->Offset = offset;
    r->Axis = axis;
    g->SetActive(true);
    return r;
  }
  World world;
  const glm::quat start = Math::Euler(10.f, 0.f, 0.f);
};

TEST_F(LocalRotatorTest, TheAngleFollowsTheCurveOverEachCycle) {
  struct Case {
    float loop, offset, seconds, expectedAngle;
  };
  // 2 s cycles of a linear 0..1 curve with MaxAngle 15: the angle is 7.5 per second into the cycle.
  const Case cases[] = {
      {2.f, 0.f, 0.5f, 3.75f},   // a quarter through
      {2.f, 0.f, 2.5f, 3.75f},   // wrapped into the second cycle
      {2.f, 1.f, 0.5f, 11.25f},  // started halfway through the cycle
      {2.f, 5.f, 0.5f, 11.25f},  // an offset beyond the cycle wraps too
      {0.5f, 0.f, 0.6f, 3.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loop << " " << c.offset << " " << c.seconds);
    LocalRotator* r = Make(c.loop, c.offset);
    world.Advance(c.seconds, kDt);
    EXPECT_NEAR(AngleAbout(r->transform().localRotation(), start, r->Axis), c.expectedAngle, 1e-2f);
    EXPECT_EQ(r->startRotation, start);
    world.scene().Destroy(&r->gameObject());
    world.Step(kDt);
  }
}

// The turn is about Axis in the parent's space, after the start rotation: a tilted start stays tilted.
TEST_F(LocalRotatorTest, TheTurnIsTakenInTheParentsSpaceAfterTheStartRotation) {
  LocalRotator* r = Make(4.f, 2.f, {0.f, 0.f, 1.f});  // halfway: 7.5 degrees about parent z
  world.Step(kDt);
  const glm::quat expected = Math::AngleAxis(15.f * (2.f + kDt) / 4.f, {0.f, 0.f, 1.f}) * start;
  EXPECT_LT(Math::Angle(r->transform().localRotation(), expected), 1e-2f);
}

TEST_F(LocalRotatorTest, ShowingAgainRestartsAtTheOffsetAndANanTimeRestartsAtZero) {
  LocalRotator* r = Make(2.f, 0.5f);
  world.Advance(1.2f, kDt);
  r->gameObject().SetActive(false);
  r->gameObject().SetActive(true);
  EXPECT_FLOAT_EQ(r->elapsedTime, 0.5f);
  world.Step(kDt);
  EXPECT_NEAR(AngleAbout(r->transform().localRotation(), start, r->Axis), 15.f * 0.55f / 2.f, 1e-2f);
  r->elapsedTime = std::numeric_limits<float>::quiet_NaN();
  world.Step(kDt);
  EXPECT_NEAR(r->elapsedTime, kDt, 1e-6f);
  EXPECT_TRUE(Math::IsFinite(r->transform().localRotation()));
}

TEST_F(LocalRotatorTest, ALoopLengthOfZeroLeavesItStill) {
  Log::SetQuiet(true);
  LocalRotator* r = Make(0.f, 0.f);
  world.Advance(0.5f, kDt);
  EXPECT_EQ(r->transform().localRotation(), start);
  Log::SetQuiet(false);
}

}  // namespace
