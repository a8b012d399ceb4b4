// What a routine can wait for: game time in milliseconds, real seconds, or the next frame.
#pragma once
#include "platform/routine/Coroutine.h"

// Every wait ends on a routine pass (after Update, see FrameLoop) of a later frame than the one it began
// in, so a routine never resumes twice in one frame and Delay(0) means "next frame".
//
// co_await Delay(ms): resumes at the first routine pass at which the scaled game time elapsed since the
// await (sum of Time::deltaTime) is at least ms (to within 10 microseconds, which absorbs the rounding of
// float frame times). At 60 fps, Delay(1000) awaited during a frame resumes 60 frames later; a time
// scale of 0 holds it. Negative ms count as 0.
struct Delay {
  explicit Delay(int milliseconds) : ms(milliseconds) {}
  int ms;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// co_await RealSeconds(s): as Delay, in unscaled real time (Time::realtimeSinceStartup), so a paused or
// slowed game does not hold it.
struct RealSeconds {
  explicit RealSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// co_await NextFrame(): resumes on the routine pass of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};
