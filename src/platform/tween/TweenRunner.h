// Advances every tween on the tween pass of the frame (after routines, before LateUpdate) from a pool.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/FrameLoop.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenRecord.h"

// Timing: a tween counts from the frame it was made in. It first moves on the next tween pass, and
// completes (setting exactly its end value, then running its completion) on the first pass at which its
// elapsed time (frame times summed since it was made) reaches delay + duration × cycles, to within 10 µs.
// A tween made during Update of a frame is read and set (at its start value) on that frame's pass, so a
// zero-length tween completes in the same frame; one made on the tween pass itself starts on the next.
// Tweens are applied in the order they were made, so of two on one value the later one wins.
//
// Pool: records live in chunks that never move; capacity doubles when full and never shrinks, so a
// frame of running, ending and starting tweens does not allocate once warm.
class TweenRunner final : public FrameService {
 public:
  explicit TweenRunner(size_t initialCapacity = 256);
  ~TweenRunner() override;  // drops every tween, running no completions
  TweenRunner(const TweenRunner&) = delete;
  TweenRunner& operator=(const TweenRunner&) = delete;

  // The runner game code reaches; the most recently constructed live one.
  static TweenRunner* Current();

  // A fresh record bound to target (which may be null); the caller fills in the values.
  TweenRecord& Create(TweenKind kind, Object* target, Transform* transform, float duration, TweenHandle& handle);
  TweenRecord* Find(TweenHandle h);
  bool IsActive(TweenHandle h) const;

  // Every tween of exactly this target: stopped where it is with completions dropped, or, with
  // complete, set to its end value and completed. Tweens that those completions start keep running.
  // Returns how many were stopped.
  int Kill(const Object* target, bool complete = false);
  int KillAll(bool complete = false);
  void Kill(TweenHandle h, bool complete = false);
  bool IsTweening(const Object* target) const;

  size_t ActiveCount() const { return live_; }
  size_t Capacity() const { return capacity_; }

  void OnTweens(float dt, float unscaledDt) override;

 private:
  TweenRecord& At(uint32_t index);
  const TweenRecord& At(uint32_t index) const;
  void Grow();
  void Release(uint32_t index);
  void Finish(uint32_t index);  // end value, release, completion
  // Advances by dt; true when the tween has ended.
  bool Advance(TweenRecord& r, double dt);
  void CompactActive();

  size_t base_;
  size_t capacity_ = 0;
  std::vector<std::unique_ptr<TweenRecord[]>> chunks_;
  std::vector<uint32_t> free_;
  std::vector<TweenHandle> active_;  // in creation order; stale entries are dropped after each pass
  size_t live_ = 0;
  bool inPass_ = false;
  uint64_t seedState_;
  TweenRunner* previous_ = nullptr;
};
