// Every ease against reference values computed from the textbook formulas.
#include <gtest/gtest.h>

#include "platform/tween/Ease.h"
#include "TweenFixture.h"

// Calls EaseValue directly, with no runner or clock, in two passes over one table: within 1e-6 at
// the five sample points, then by exact equality at both ends and beyond them.
TEST(Ease, MatchesReferenceValuesAtQuarterSteps) {
  struct Row {
    Ease ease;
    float v[5];  // at t = 0, 0.25, 0.5, 0.75, 1
  };
  const Row rows[] = {
      {Ease::Linear, {0.f, 0.25f, 0.5f, 0.75f, 1.f}},
      {Ease::InSine, {0.f, 0.0761205f, 0.2928932f, 0.6173166f, 1.f}},
      {Ease::OutSine, {0.f, 0.3826834f, 0.7071068f, 0.9238795f, 1.f}},
      {Ease::InOutSine, {0.f, 0.1464466f, 0.5f, 0.8535534f, 1.f}},
      {Ease::InQuad, {0.f, 0.0625f, 0.25f, 0.5625f, 1.f}},
      {Ease::OutQuad, {0.f, 0.4375f, 0.75f, 0.9375f, 1.f}},
      {Ease::InOutQuad, {0.f, 0.125f, 0.5f, 0.875f, 1.f}},
      {Ease::InCubic, {0.f, 0.015625f, 0.125f, 0.421875f, 1.f}},
      {Ease::OutCubic, {0.f, 0.578125f, 0.875f, 0.984375f, 1.f}},
      {Ease::InQuart, {0.f, 0.00390625f, 0.0625f, 0.31640625f, 1.f}},
      {Ease::OutBack, {0.f, 0.8174097f, 1.0876975f, 1.0641366f, 1.f}},
  };
  const float ts[5] = {0.f, 0.25f, 0.5f, 0.75f, 1.f};
  for (const Row& r : rows)
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(EaseValue(r.ease, ts[i]), r.v[i], 1e-6f) << EaseName(r.ease) << " at " << ts[i];
  // Exact ends, also outside 0..1, for every ease: tweens rely on them to land on their values.
  for (const Row& r : rows) {
    EXPECT_EQ(EaseValue(r.ease, 0.f), 0.f) << EaseName(r.ease);
    EXPECT_EQ(EaseValue(r.ease, 1.f), 1.f) << EaseName(r.ease);
    // Input outside 0..1 has to clamp rather than extrapolate, even for OutBack, whose curve
    // passes 1 inside the range (1.0877 at 0.5) and still must return exactly 1 at 7.
    EXPECT_EQ(EaseValue(r.ease, -0.5f), 0.f) << EaseName(r.ease);
    EXPECT_EQ(EaseValue(r.ease, 7.f), 1.f) << EaseName(r.ease);
  }
}

TEST_F(TweenTest, ATweenFollowsItsEaseOverTimeAndDefaultsToOutQuad) {
  Transform& linear = NewTransform("linear");
  Transform& byDefault = NewTransform("default");
  Tween::LocalMoveX(linear, 4.f, 1.f).SetEase(Ease::Linear);
  Tween::LocalMoveX(byDefault, 4.f, 1.f);
  // 15 frames of 1/60 s are a quarter of the 1 s duration: Linear gives 4 * 0.25 = 1, OutQuad 4 *
  // (1 - 0.75 * 0.75) = 1.75.
  Frames(15);
  EXPECT_NEAR(linear.localPosition().x, 1.f, 1e-4f);
  EXPECT_NEAR(byDefault.localPosition().x, 4.f * 0.4375f, 1e-4f);
  // Halfway, the values are 2 and 4 * 0.75 = 3, still far enough apart to tell the two eases from
  // each other.
  Frames(15);
  EXPECT_NEAR(linear.localPosition().x, 2.f, 1e-4f);
  EXPECT_NEAR(byDefault.localPosition().x, 3.f, 1e-4f);
}
