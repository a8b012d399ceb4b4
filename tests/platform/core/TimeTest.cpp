// The frame clock: spans read off it stay exact to the step over long runs, at any frame rate.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/core/FrameLoop.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace {
class TimeTest : public ::testing::Test {
 protected:
  TimeTest() { Time::Reset(); }
  ~TimeTest() override { Time::Reset(); }
  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) loop.Tick(dt, dt);
  }
  std::unique_ptr<Scene> scene = std::make_unique<Scene>();
  FrameLoop loop{*scene};
};
}  // namespace

TEST_F(TimeTest, SpansMatchTheSumOfTheStepsFromStartAndAfterHoursOfUptime) {
  struct Case {
    double uptimeSeconds;
    int frames;
    float dt;
  };
  // 1/60 and 1/30 are not exact in binary; 1/64 is. A float clock's resolution falls to 1/512 s at 4.6 h,
  // 1/256 s at 9.1 h and 1/128 s at 18.2 h: a float sum would count a 60 fps frame long, short, short.
  const Case cases[] = {{0.0, 2820, 1.f / 60.f},          {0.0, 600, 1.f / 30.f},
                        {0.0, 3008, 1.f / 64.f},          {9.0 * 3600.0, 2820, 1.f / 60.f},
                        {9.5 * 3600.0, 2820, 1.f / 60.f}, {20.0 * 3600.0, 1200, 1.f / 60.f},
                        {9.5 * 3600.0, 640, 1.f / 64.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames << " frames of " << c.dt << " s after " << c.uptimeSeconds << " s");
    Time::Reset();
    Time::timeAsDouble = Time::unscaledTimeAsDouble = c.uptimeSeconds;
    Frames(1, c.dt);
    const double start = Time::timeAsDouble;
    const float startFloat = Time::time;
    Frames(c.frames, c.dt);
    const double want = double(c.frames) * double(c.dt);
    // The master clock carries every step whole.
    EXPECT_NEAR(Time::timeAsDouble - start, want, 1e-9 * want);
    EXPECT_NEAR(Time::unscaledTimeAsDouble - start, want, 1e-9 * want);
    // The float views are the master clock rounded, never a float sum: off by rounding only, not by a
    // share of every frame.
    EXPECT_EQ(Time::time, static_cast<float>(Time::timeAsDouble));
    EXPECT_EQ(Time::unscaledTime, static_cast<float>(Time::unscaledTimeAsDouble));
    const double ulp = std::ldexp(1.0, std::ilogb(Time::time) - 23);
    EXPECT_NEAR(double(Time::time - startFloat), want, ulp);
    EXPECT_EQ(Time::deltaTime, c.dt);
  }
}

TEST_F(TimeTest, ScaledTimeFollowsTheScaleAndUnscaledTimeDoesNot) {
  Time::timeScale = 0.5f;
  Frames(120, 1.f / 60.f);
  EXPECT_NEAR(Time::timeAsDouble, 1.0, 1e-6);
  EXPECT_NEAR(Time::unscaledTimeAsDouble, 2.0, 1e-6);
  EXPECT_FLOAT_EQ(Time::deltaTime, 0.5f / 60.f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 1.f / 60.f);
  Time::timeScale = 0.f;  // paused game time: the scaled clock stands still, the real one runs on
  Frames(60, 1.f / 60.f);
  EXPECT_NEAR(Time::timeAsDouble, 1.0, 1e-6);
  EXPECT_NEAR(Time::unscaledTimeAsDouble, 3.0, 1e-6);
  EXPECT_EQ(Time::frameCount, 180);
}
