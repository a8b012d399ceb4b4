// Routines: when each wait resumes, cancellation, owner binding, nesting and errors.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/routine/RoutineRunner.h"

namespace {
struct FreshTime {
  FreshTime() { Time::Reset(); }
  ~FreshTime() { Time::Reset(); }
};

// Runs a callback once, in its next Update, and logs the frame phases around the routine pass.
class Probe : public Component {
  GAME_COMPONENT(Probe)
 public:
  std::function<void()> onUpdate;
  std::string* phases = nullptr;
  void Update() override {
    if (phases) *phases += "U";
    if (onUpdate) {
      auto f = std::move(onUpdate);
      onUpdate = nullptr;
      f();
    }
  }
  void LateUpdate() override {
    if (phases) *phases += "L";
  }
};

// Sets a flag when destroyed, so a test sees a routine's frame being freed.
struct FrameSentinel {
  bool* freed;
  ~FrameSentinel() { *freed = true; }
};

class RoutineTest : public ::testing::Test {
 protected:
  RoutineTest() { loop.AddService(&runner); }
  void Frame(float dt = 1.f / 60.f) { loop.Tick(dt, dt); }
  void Frames(int n, float dt = 1.f / 60.f) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }

  FreshTime fresh;
  Scene scene;
  RoutineRunner runner;
  FrameLoop loop{scene};
};

Routine DelayThenRecord(int ms, int64_t* resumedFrame) {
  co_await Delay(ms);
  *resumedFrame = Time::frameCount;
}

Routine RealThenRecord(float s, int64_t* resumedFrame) {
  co_await RealSeconds(s);
  *resumedFrame = Time::frameCount;
}

Routine EveryFrame(int* count, bool* freed) {
  FrameSentinel sentinel{freed};
  for (;;) {
    co_await NextFrame();
    ++*count;
  }
}

Routine Trace(std::string* log, char id, int frames) {
  for (int i = 0; i < frames; ++i) {
    *log += id;
    co_await NextFrame();
  }
  *log += id;
}
}  // namespace

TEST_F(RoutineTest, DelayResumesOnTheFirstPassWhoseElapsedGameTimeReachesIt) {
  struct Case {
    int ms;
    float fps;
    int frames;  // frames after the one the wait began in
  };
  const Case cases[] = {
      {0, 60, 1},     {1, 60, 1},    {16, 60, 1},   {17, 60, 2},  {100, 60, 6},
      {250, 60, 15},  {1000, 60, 60}, {1000, 50, 50}, {20, 50, 1}, {21, 50, 2}, {-5, 60, 1},
  };
  for (const Case& c : cases) {
    int64_t resumed = -1;
    int64_t begun = -1;
    // Begun from an Update, as game code does.
    auto* probe = scene.CreateGameObject("probe")->AddComponent<Probe>();
    probe->onUpdate = [&] {
      begun = Time::frameCount;
      StartRoutine(DelayThenRecord(c.ms, &resumed));
    };
    for (int i = 0; i < c.frames + 5 && resumed < 0; ++i) Frame(1.f / c.fps);
    EXPECT_EQ(resumed - begun, c.frames) << "Delay(" << c.ms << ") at " << c.fps << " fps";
    Destroy(&probe->gameObject());
    Frame();
  }
}

TEST_F(RoutineTest, ARoutineRunsAtOnceUpToItsFirstWaitAndResumesAfterUpdateBeforeLateUpdate) {
  std::string phases;
  auto* probe = scene.CreateGameObject("probe")->AddComponent<Probe>();
  probe->phases = &phases;
  std::string log;
  StartRoutine(Trace(&log, 'r', 2));
  EXPECT_EQ(log, "r");  // before StartRoutine returned
  phases.clear();
  Frame();
  EXPECT_EQ(log, "rr");
  // The resume happens between the Update and LateUpdate of the frame.
  log.clear();
  probe->phases = &log;
  Frame();
  EXPECT_EQ(log, "UrL");
  Frame();
  EXPECT_EQ(log, "UrLUL");
  EXPECT_EQ(runner.RunningCount(), 0u);
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrameAndRoutinesStartedOnAPassWaitForTheNextFrame) {
  int count = 0;
  bool freed = false;
  const RoutineHandle h = StartRoutine(EveryFrame(&count, &freed));
  Frames(10);
  EXPECT_EQ(count, 10);

  // A routine started by another on the pass does not resume on that same pass.
  std::string log;
  struct Outer {
    static Routine Run(std::string* log) {
      co_await NextFrame();
      *log += "o";
      StartRoutine(Trace(log, 'i', 1));
      co_await NextFrame();
      *log += "o";
    }
  };
  StartRoutine(Outer::Run(&log));
  Frame();
  EXPECT_EQ(log, "oi");
  Frame();
  EXPECT_EQ(log, "oioi");  // same pass, in start order

  runner.Stop(h);
  EXPECT_TRUE(freed);
  EXPECT_FALSE(runner.IsRunning(h));
}

TEST_F(RoutineTest, RealSecondsIgnoresTheTimeScaleWhileDelayFollowsIt) {
  int64_t game = -1, real = -1;
  Time::timeScale = 0.f;
  StartRoutine(DelayThenRecord(500, &game));
  StartRoutine(RealThenRecord(0.5f, &real));
  Frames(40);
  EXPECT_EQ(real, 30);
  EXPECT_EQ(game, -1);  // paused game time holds it
  Time::timeScale = 0.5f;
  Frames(59);
  EXPECT_EQ(game, -1);
  Frame();
  EXPECT_EQ(game, 100);  // 60 frames at half speed make 0.5 s
}

TEST_F(RoutineTest, ACancelledTokenEndsTheRoutineAtItsNextStepAndFreesItsFrame) {
  CancellationSource source;
  int count = 0;
  bool freed = false;
  StartRoutine(EveryFrame(&count, &freed), nullptr, source.Token());
  Frames(3);
  EXPECT_EQ(count, 3);
  source.Cancel();
  EXPECT_FALSE(freed);  // not torn out of the middle of anything
  Frame();
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(freed);
  EXPECT_EQ(runner.RunningCount(), 0u);

  // A token that is already cancelled starts nothing.
  std::string log;
  EXPECT_FALSE(runner.IsRunning(StartRoutine(Trace(&log, 'x', 1), nullptr, source.Token())));
  EXPECT_EQ(log, "");

  // A token passed in as an argument is only a flag the routine reads: it decides what to do.
  struct Polite {
    static Routine Run(CancellationToken token, std::string* log) {
      while (!token.IsCancellationRequested()) co_await NextFrame();
      *log += "cleaned up";
    }
  };
  CancellationSource second;
  StartRoutine(Polite::Run(second.Token(), &log));
  Frames(2);
  second.Cancel();
  Frame();
  EXPECT_EQ(log, "cleaned up");
  EXPECT_FALSE(CancellationToken().IsCancellationRequested());
}

namespace {
// A component whose routine writes into the component itself each frame: resuming it after the
// object is destroyed would touch freed memory (the sanitizers would report it).
class Blinker : public Component {
  GAME_COMPONENT(Blinker)
 public:
  int blinks = 0;
  int* mirror = nullptr;
  bool* freed = nullptr;
  void Start() override { StartRoutine(Blink(), this); }
  Routine Blink() {
    FrameSentinel sentinel{freed};
    for (;;) {
      co_await NextFrame();
      ++blinks;
      *mirror = blinks;
    }
  }
};
}  // namespace

TEST_F(RoutineTest, ARoutineBoundToAnObjectEndsWhenTheObjectIsDestroyedAndNeverResumesIntoIt) {
  int seen = 0;
  bool freed = false;
  GameObject* go = scene.CreateGameObject("blinker");
  auto* b = go->AddComponent<Blinker>();
  b->mirror = &seen;
  b->freed = &freed;
  Frames(5);  // started in frame 1, resumes in frames 2..5
  EXPECT_EQ(seen, 4);
  Destroy(go);  // deferred: the object still lives through this frame's routine pass
  Frame();
  EXPECT_EQ(seen, 5);
  EXPECT_FALSE(freed);
  Frames(3);
  EXPECT_EQ(seen, 5);
  EXPECT_TRUE(freed);
  EXPECT_EQ(runner.RunningCount(), 0u);

  // Bound to a GameObject, waiting on a long delay: freed on the first pass after the object dies.
  bool freed2 = false;
  struct Waiter {
    static Routine Run(bool* freed) {
      FrameSentinel s{freed};
      co_await Delay(60000);
    }
  };
  GameObject* other = scene.CreateGameObject("other");
  StartRoutine(Waiter::Run(&freed2), other);
  Destroy(other);
  Frame();  // destroyed at the end of this frame
  EXPECT_FALSE(freed2);
  Frame();
  EXPECT_TRUE(freed2);

  // An owner that is already dead starts nothing.
  std::string log;
  Object dead;
  dead.Kill();
  EXPECT_FALSE(runner.IsRunning(StartRoutine(Trace(&log, 'x', 1), &dead)));
  EXPECT_EQ(log, "");
}

TEST_F(RoutineTest, StopAllEndsTheRoutinesOfOneOwnerAndAStopFromInsideTakesEffectAtTheWait) {
  GameObject* a = scene.CreateGameObject("a");
  GameObject* b = scene.CreateGameObject("b");
  int ca = 0, cb = 0;
  bool fa = false, fb = false;
  StartRoutine(EveryFrame(&ca, &fa), a);
  StartRoutine(EveryFrame(&cb, &fb), b);
  Frame();
  runner.StopAll(a);
  EXPECT_TRUE(fa);
  Frame();
  EXPECT_EQ(ca, 1);
  EXPECT_EQ(cb, 2);

  struct SelfStop {
    static Routine Run(RoutineHandle* self, std::string* log) {
      co_await NextFrame();
      StopRoutine(*self);
      *log += "still running until the wait";
      co_await NextFrame();
      *log += " and never after";
    }
  };
  std::string log;
  RoutineHandle self;
  self = StartRoutine(SelfStop::Run(&self, &log));
  Frames(3);
  EXPECT_EQ(log, "still running until the wait");
  EXPECT_FALSE(runner.IsRunning(self));
}

namespace {
Routine Child(std::string* log, bool fail) {
  *log += "c";
  co_await Delay(100);
  if (fail) throw std::runtime_error("child failed");
  *log += "C";
}
Routine Parent(std::string* log, bool fail) {
  *log += "p";
  try {
    co_await Child(log, fail);
  } catch (const std::exception& e) {
    *log += std::string("[") + e.what() + "]";
  }
  *log += "P";
}
Routine Thrower() {
  co_await NextFrame();
  throw std::runtime_error("boom");
}
}  // namespace

TEST_F(RoutineTest, AwaitingARoutineRunsItInlineAndPassesItsExceptionUp) {
  std::string log;
  StartRoutine(Parent(&log, false));
  EXPECT_EQ(log, "pc");
  Frames(5);
  EXPECT_EQ(log, "pc");
  Frame();  // 6 frames = 100 ms
  EXPECT_EQ(log, "pcCP");

  log.clear();
  StartRoutine(Parent(&log, true));
  Frames(6);
  EXPECT_EQ(log, "pc[child failed]P");

  // An exception nobody catches ends the routine with one log line.
  std::vector<std::string> lines;
  Log::SetQuiet(true);
  const int sink = Log::AddSink([&](std::string_view l) { lines.emplace_back(l); });
  StartRoutine(Thrower());
  Frame();
  Log::RemoveSink(sink);
  Log::SetQuiet(false);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("ROUTINE:"), std::string::npos);
  EXPECT_NE(lines[0].find("boom"), std::string::npos);
  EXPECT_EQ(runner.RunningCount(), 0u);
}

TEST_F(RoutineTest, DestroyingTheRunnerFreesEveryWaitingFrame) {
  bool freed = false;
  int count = 0;
  {
    RoutineRunner inner;
    EXPECT_EQ(RoutineRunner::Current(), &inner);
    StartRoutine(EveryFrame(&count, &freed));
  }
  EXPECT_TRUE(freed);
  EXPECT_EQ(RoutineRunner::Current(), &runner);
}
