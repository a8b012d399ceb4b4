// A running tween, by {index, generation}: the fluent settings of game code, and a test for being alive.
#pragma once
#include <cstdint>
#include <utility>

#include "platform/tween/Ease.h"
#include "platform/tween/TweenRecord.h"

// Settings apply to the tween while it runs; on a tween that already ended (or an empty handle) they do
// nothing, so keeping a handle past completion is safe. Zero generation is none.
struct TweenHandle {
  uint32_t index = 0;
  uint32_t generation = 0;

  explicit operator bool() const { return IsActive(); }
  // False once the tween completed or was killed, and before it completes never false.
  bool IsActive() const;

  TweenHandle& SetEase(Ease e);
  // count cycles in all (1: no repeat; -1: endless). Completion runs after the last cycle, never for
  // endless loops. Restart jumps back to the start value each cycle; Yoyo plays every other cycle back.
  TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
  // Seconds before the tween starts; the start value is read when the delay is over.
  TweenHandle& SetDelay(float seconds);
  // The end value is an offset from the start value.
  TweenHandle& SetRelative(bool relative = true);
  // Unscaled time: runs at real speed whatever Time::timeScale is.
  TweenHandle& SetUpdate(bool unscaled);
  // Runs once, on the tween pass in which the tween ends; dropped when the tween is killed or its
  // target is destroyed. Captures up to 48 bytes are stored without allocating.
  template <class F>
  TweenHandle& OnComplete(F&& action) {
    if (TweenRecord* r = Resolve()) r->onComplete = SmallFunction<void()>(std::forward<F>(action));
    return *this;
  }

  // Stops it where it is (its completion dropped), or with complete, jumps to the end and completes.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }

  TweenRecord* Resolve() const;
};
