// What each kind of tween does to its target: moves, jumps, rotations, scales, shakes and plain values.
#include <cmath>

#include "platform/core/Math.h"
#include "TweenFixture.h"

TEST_F(TweenTest, MovesInWorldOrLocalSpaceAndAlongOneAxisLeaveTheOtherAxesFree) {
  Transform& parent = NewTransform("parent");
  parent.SetLocalPosition({10.f, 0.f, 0.f});
  parent.SetLocalScale(glm::vec3(2.f));
  Transform& world = NewTransform("world", &parent);
  Transform& local = NewTransform("local", &parent);
  Transform& axes = NewTransform("axes", &parent);
  Tween::Move(world, {12.f, 4.f, 0.f}, 1.f);
  Tween::LocalMove(local, {1.f, 2.f, 0.f}, 1.f);
  Tween::MoveY(axes, 6.f, 1.f).SetEase(Ease::Linear);
  Tween::LocalMoveZ(axes, -1.f, 0.5f).SetEase(Ease::Linear);
  Frames(30);
  EXPECT_TRUE(Near(axes.position(), {10.f, 3.f, -2.f}));  // world y halfway, local z at its end (x2)
  Frames(30);
  EXPECT_TRUE(Near(world.position(), {12.f, 4.f, 0.f}));
  EXPECT_EQ(local.localPosition(), glm::vec3(1.f, 2.f, 0.f));
  EXPECT_TRUE(Near(local.position(), {12.f, 4.f, 0.f}));
  EXPECT_TRUE(Near(axes.position(), {10.f, 6.f, -2.f}));
}

TEST_F(TweenTest, ScaleIsUniformOrPerAxis) {
  Transform& t = NewTransform();
  t.SetLocalScale({1.f, 2.f, 3.f});
  Tween::Scale(t, 0.f, 0.5f);
  Frames(30);
  EXPECT_EQ(t.localScale(), glm::vec3(0.f));
  Tween::Scale(t, glm::vec3(1.f, 2.f, 3.f), 0.5f);
  Tween::ScaleY(t, 7.f, 1.f);  // made later: wins on y while both run
  Frames(60);
  EXPECT_EQ(t.localScale(), glm::vec3(1.f, 7.f, 3.f));
}

TEST_F(TweenTest, LocalJumpArcsByItsPowerForEachJumpAndEndsExactlyAtItsEnd) {
  Transform& t = NewTransform();
  t.SetLocalPosition({0.1f, 0.3f, 0.7f});
  const glm::vec3 end(1.7f, 0.1f, -0.3f);
  Tween::LocalJump(t, end, 2.f, 2, 1.f).SetEase(Ease::Linear);
  Frames(15);  // a quarter: the top of the first jump, 2 above the straight line
  EXPECT_TRUE(Near(t.localPosition(), glm::mix(glm::vec3(0.1f, 0.3f, 0.7f), end, 0.25f) + glm::vec3(0.f, 2.f, 0.f)));
  Frames(15);  // halfway: between the jumps, on the line
  EXPECT_TRUE(Near(t.localPosition(), glm::mix(glm::vec3(0.1f, 0.3f, 0.7f), end, 0.5f)));
  Frames(15);
  EXPECT_NEAR(t.localPosition().y, glm::mix(0.3f, 0.1f, 0.75f) + 2.f, 1e-4f);
  // Uneven frames that overshoot the end still land on it.
  Frame(0.1f);
  Frame(0.3f);
  EXPECT_EQ(t.localPosition(), end);

  // Endless restarts jump from the start again (the bobbing icons).
  Transform& icon = NewTransform("icon");
  Tween::LocalJump(icon, glm::vec3(0.f), 2.f, 1, 1.5f).SetEase(Ease::InCubic).SetLoops(-1);
  float top = 0.f;
  for (int i = 0; i < 180; ++i) {
    Frame();
    top = std::max(top, icon.localPosition().y);
    EXPECT_GE(icon.localPosition().y, 0.f);
  }
  EXPECT_NEAR(top, 2.f, 0.01f);
  EXPECT_TRUE(Tween::IsTweening(icon));
}

TEST_F(TweenTest, RotationTurnsTheShortestWayOrThroughFullTurns) {
  auto yawOf = [](const Transform& t) {
    const glm::vec3 f = t.forward();
    return std::atan2(f.x, f.z) * Math::kRad2Deg;  // 0 north, 90 east
  };
  struct Case {
    glm::vec3 end;
    RotateMode mode;
    float yawAtHalf;
  };
  const Case cases[] = {
      {{0.f, 270.f, 0.f}, RotateMode::Fast, -45.f},           // the short way is -90
      {{0.f, 270.f, 0.f}, RotateMode::FastBeyond360, 135.f},  // the whole way
      {{0.f, 360.f, 0.f}, RotateMode::FastBeyond360, 180.f},  // one full turn
      {{0.f, -1800.f, 0.f}, RotateMode::FastBeyond360, 180.f},  // five turns back: two and a half by now
      {{0.f, 90.f, 0.f}, RotateMode::Fast, 45.f},
  };
  for (const Case& c : cases) {
    Transform& t = NewTransform();
    Tween::LocalRotate(t, c.end, 1.f, c.mode).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_NEAR(Math::DeltaAngle(yawOf(t), c.yawAtHalf), 0.f, 0.05f) << c.end.y;
    Frames(30);
    EXPECT_TRUE(SameRotation(t.localRotation(), Math::Euler(c.end), 1e-5f)) << c.end.y;
    Destroy(&t.gameObject());
  }

  // Five turns back take five turns: sampled every frame, the yaw keeps going one way.
  Transform& spinner = NewTransform("spinner");
  Tween::LocalRotate(spinner, {0.f, -1800.f, 0.f}, 3.f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  float turned = 0.f, last = yawOf(spinner);
  for (int i = 0; i < 180; ++i) {
    Frame();
    const float now = yawOf(spinner);
    turned += Math::DeltaAngle(last, now);
    last = now;
  }
  EXPECT_NEAR(turned, -1800.f, 0.5f);

  // World rotation under a turned parent.
  Transform& parent = NewTransform("parent");
  parent.SetLocalEulerAngles({0.f, 90.f, 0.f});
  Transform& child = NewTransform("child", &parent);
  Tween::Rotate(child, glm::vec3(0.f, 180.f, 0.f), 0.5f);
  Tween::LocalRotate(parent, Math::Euler(0.f, 90.f, 0.f), 0.5f);  // already there
  Frames(30);
  EXPECT_TRUE(SameRotation(child.rotation(), Math::Euler(0.f, 180.f, 0.f)));
  EXPECT_TRUE(SameRotation(child.localRotation(), Math::Euler(0.f, 90.f, 0.f)));
}

TEST_F(TweenTest, ShakesStayWithinTheirStrengthFadeOutAndEndExactlyAtTheStart) {
  Transform& t = NewTransform();
  const glm::vec3 start(0.3f, 1.1f, -0.7f);
  t.SetLocalPosition(start);
  t.SetLocalEulerAngles({10.f, 20.f, 30.f});
  const glm::quat startRot = t.localRotation();
  int done = 0;
  const glm::vec3 strength(0.5f, 0.2f, 0.1f);
  Tween::ShakePosition(t, 1.f, strength, 10, 90.f, false, true).SetEase(Ease::Linear).OnComplete([&] { ++done; });
  Tween::ShakeRotation(t, 1.f, 15.f, 10, 90.f, true).OnComplete([&] { ++done; });
  float early = 0.f, late = 0.f;
  for (int i = 1; i <= 59; ++i) {
    Frame();
    const glm::vec3 off = t.localPosition() - start;
    EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(off), strength + 1e-5f))) << "frame " << i;
    if (i <= 15) early = std::max(early, glm::length(off / strength));
    if (i >= 45) late = std::max(late, glm::length(off / strength));
    EXPECT_LE(Math::Angle(t.localRotation(), startRot), 15.f * std::sqrt(3.f) + 0.1f);
  }
  EXPECT_GT(early, 0.5f);    // it does shake
  EXPECT_LT(late, early * 0.5f);  // and fades
  Frame();
  EXPECT_EQ(done, 2);
  EXPECT_EQ(t.localPosition(), start);
  EXPECT_TRUE(SameRotation(t.localRotation(), startRot, 1e-6f));
}

TEST_F(TweenTest, AShakeWithoutRandomnessSwingsBackAndForthAtItsVibrato) {
  // 10 moves in 1 s, each point opposite the last and, fading, a tenth of the strength smaller.
  glm::vec2 anchored(100.f, 50.f);
  Object owner;
  Tween::Shake2D(
      &owner, [&] { return anchored; }, [&](glm::vec2 v) { anchored = v; }, 1.f, 30.f, 10, 0.f, false, true)
      .SetEase(Ease::Linear);
  glm::vec2 points[10];
  for (int k = 1; k < 10; ++k) {
    Frames(6);
    points[k] = anchored - glm::vec2(100.f, 50.f);
  }
  EXPECT_NEAR(glm::length(points[1]), 30.f * 0.9f, 1e-3f);
  for (int k = 2; k < 10; ++k) {
    const float expected = 30.f * static_cast<float>(10 - k) / 10.f;
    EXPECT_NEAR(glm::length(points[k]), expected, 1e-3f) << k;
    EXPECT_NEAR(glm::dot(glm::normalize(points[k]), glm::normalize(points[k - 1])), -1.f, 1e-4f) << k;
  }
  Frames(6);
  EXPECT_EQ(anchored, glm::vec2(100.f, 50.f));

  // Snapping keeps whole numbers; endless loops replay the shake.
  Transform& t = NewTransform();
  t.SetLocalPosition({1.f, 2.f, 3.f});
  Tween::ShakePosition(t, 0.5f, 4.f, 10, 90.f, true).SetLoops(-1);
  for (int i = 0; i < 120; ++i) {
    Frame();
    const glm::vec3 p = t.localPosition();
    EXPECT_EQ(p, glm::round(p));
  }
  EXPECT_TRUE(Tween::IsTweening(t));
}

TEST_F(TweenTest, ValuesBehindGettersAndSettersAndPlainFloats) {
  Object slider, rect;
  float value = 0.25f;
  glm::vec2 pos(0.f);
  glm::vec3 colour(1.f);
  std::vector<float> seen;
  Tween::To(&slider, [&] { return value; }, [&](float v) { value = v; }, 1.f, 0.5f).SetEase(Ease::Linear);
  Tween::To(&rect, [&] { return pos; }, [&](glm::vec2 v) { pos = v; }, glm::vec2(10.f, -4.f), 0.5f);
  Tween::To(nullptr, [&] { return colour; }, [&](glm::vec3 v) { colour = v; }, glm::vec3(0.f, 0.5f, 1.f), 0.5f);
  Tween::Float(3.f, 5.f, 0.5f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
  Frames(15);
  EXPECT_NEAR(value, 0.625f, 1e-5f);
  Frames(15);
  EXPECT_EQ(value, 1.f);
  EXPECT_EQ(pos, glm::vec2(10.f, -4.f));
  EXPECT_EQ(colour, glm::vec3(0.f, 0.5f, 1.f));
  ASSERT_EQ(seen.size(), 30u);
  EXPECT_NEAR(seen[14], 4.f, 1e-4f);
  EXPECT_EQ(seen.back(), 5.f);
  // Kill by the bound target.
  Tween::To(&slider, [&] { return value; }, [&](float v) { value = v; }, 0.f, 1.f);
  Frames(5);
  EXPECT_EQ(Tween::Kill(&slider), 1);
  const float held = value;
  Frames(60);
  EXPECT_EQ(value, held);
}
