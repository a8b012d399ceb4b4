// The tween pass: silent ends for dead targets, loops, end values and completions, from a pooled store.
#include "platform/tween/TweenRunner.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/core/Assert.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace {
TweenRunner* gCurrent = nullptr;
constexpr double kTimeTolerance = 1e-5;  // float frame times summed fall a few ulps short of round figures

size_t RoundUpPow2(size_t n) { return n <= 1 ? 1 : std::bit_ceil(n); }
}  // namespace

TweenRunner::TweenRunner(size_t initialCapacity)
    : base_(RoundUpPow2(std::max<size_t>(initialCapacity, 16))),
      // Seeded from the game's seed, so a replayed run shakes alike, without drawing from its sequence.
      seedState_(Random::CurrentSeed() ^ 0x9E3779B97F4A7C15ull),
      previous_(gCurrent) {
  Grow();
  gCurrent = this;
}

TweenRunner::~TweenRunner() {
  if (gCurrent == this) gCurrent = previous_;
}

TweenRunner* TweenRunner::Current() { return gCurrent; }

TweenRecord& TweenRunner::At(uint32_t index) {
  // Chunk 0 holds [0, base), chunk c >= 1 holds [base << (c - 1), base << c).
  if (index < base_) return chunks_[0][index];
  const size_t c = static_cast<size_t>(std::bit_width(index / base_));
  return chunks_[c][index - (base_ << (c - 1))];
}
const TweenRecord& TweenRunner::At(uint32_t index) const { return const_cast<TweenRunner*>(this)->At(index); }

void TweenRunner::Grow() {
  const size_t add = capacity_ == 0 ? base_ : capacity_;
  chunks_.push_back(std::make_unique<TweenRecord[]>(add));
  const size_t first = capacity_;
  capacity_ += add;
  free_.reserve(capacity_);
  active_.reserve(capacity_ * 2);
  for (size_t i = capacity_; i-- > first;) free_.push_back(static_cast<uint32_t>(i));  // lowest used first
}

TweenRecord& TweenRunner::Create(TweenKind kind, Object* target, Transform* transform, float duration,
                                 TweenHandle& handle) {
  if (free_.empty()) Grow();
  const uint32_t index = free_.back();
  free_.pop_back();
  TweenRecord& r = At(index);
  r.inUse = true;
  r.kind = kind;
  r.target = target;
  if (target) r.life = target->Life();
  r.transform = transform;
  r.duration = std::max(0.f, duration);
  r.createdFrame = Time::frameCount;
  // splitmix64 step: a distinct shake path per tween.
  uint64_t z = (seedState_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  r.shake.seed = z ^ (z >> 31);
  ++live_;
  handle = TweenHandle{index, r.generation};
  // Stale entries are normally dropped after each pass; outside a pass they may be dropped now instead
  // of growing the list (inside one the pass is walking it).
  if (active_.size() == active_.capacity() && !inPass_) CompactActive();
  active_.push_back(handle);
  return r;
}

TweenRecord* TweenRunner::Find(TweenHandle h) {
  if (!IsActive(h)) return nullptr;
  return &At(h.index);
}

bool TweenRunner::IsActive(TweenHandle h) const {
  if (h.generation == 0 || h.index >= capacity_) return false;
  const TweenRecord& r = At(h.index);
  return r.inUse && r.generation == h.generation;
}

void TweenRunner::Release(uint32_t index) {
  TweenRecord& r = At(index);
  r.Clear();
  r.inUse = false;
  if (++r.generation == 0) r.generation = 1;
  free_.push_back(index);
  --live_;
}

void TweenRunner::Finish(uint32_t index) {
  TweenRecord& r = At(index);
  if (!r.started) r.Begin();
  const bool endsAtStart = r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0;
  r.Apply(endsAtStart ? 0.f : 1.f);
  // The completion leaves the record first: it may start tweens, which can reuse this very record.
  SmallFunction<void()> done = std::move(r.onComplete);
  Release(index);
  if (done) done();
}

bool TweenRunner::Advance(TweenRecord& r, double dt) {
  r.elapsed += dt;
  if (!r.started) {
    if (r.elapsed + kTimeTolerance < r.delay) return false;
    r.Begin();
  }
  const double t = std::max(0.0, r.elapsed - r.delay);
  const double d = r.duration;
  const bool endless = r.loops < 0;
  const int cycles = std::max(1, r.loops);
  if (d <= 0.0) return true;  // a zero-length tween is one instant cycle, whatever its loops
  if (!endless && t + kTimeTolerance >= d * cycles) return true;
  const double cycle = std::floor((t + kTimeTolerance) / d);
  double local = std::clamp((t - cycle * d) / d, 0.0, 1.0);
  if (r.loopType == LoopType::Yoyo && std::fmod(cycle, 2.0) == 1.0) local = 1.0 - local;
  r.Apply(static_cast<float>(local));
  return false;
}

void TweenRunner::OnTweens(float dt, float unscaledDt) {
  inPass_ = true;
  const int64_t frame = Time::frameCount;
  // Tweens started during this pass begin on the next one.
  const size_t n = active_.size();
  for (size_t k = 0; k < n; ++k) {
    const TweenHandle h = active_[k];
    if (!IsActive(h)) continue;
    TweenRecord& r = At(h.index);
    if (r.life && !r.life->alive) {
      Release(h.index);  // the target is gone: no value, no completion
      continue;
    }
    const double step = r.createdFrame == frame ? 0.0 : static_cast<double>(r.unscaled ? unscaledDt : dt);
    if (Advance(r, step)) Finish(h.index);
  }
  inPass_ = false;
  CompactActive();
}

void TweenRunner::CompactActive() {
  active_.erase(std::remove_if(active_.begin(), active_.end(), [this](TweenHandle h) { return !IsActive(h); }),
                active_.end());
}

int TweenRunner::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  int count = 0;
  const size_t n = active_.size();
  for (size_t k = 0; k < n; ++k) {
    const TweenHandle h = active_[k];
    if (!IsActive(h)) continue;
    TweenRecord& r = At(h.index);
    if (r.target != target) continue;
    ++count;
    // A dead target's tween is never set or completed, even when asked to complete.
    if (complete && (!r.life || r.life->alive)) Finish(h.index);
    else Release(h.index);
  }
  return count;
}

int TweenRunner::KillAll(bool complete) {
  int count = 0;
  const size_t n = active_.size();
  for (size_t k = 0; k < n; ++k) {
    const TweenHandle h = active_[k];
    if (!IsActive(h)) continue;
    TweenRecord& r = At(h.index);
    ++count;
    if (complete && (!r.life || r.life->alive)) Finish(h.index);
    else Release(h.index);
  }
  return count;
}

void TweenRunner::Kill(TweenHandle h, bool complete) {
  if (!IsActive(h)) return;
  TweenRecord& r = At(h.index);
  if (complete && (!r.life || r.life->alive)) Finish(h.index);
  else Release(h.index);
}

bool TweenRunner::IsTweening(const Object* target) const {
  if (!target) return false;
  for (const TweenHandle& h : active_)
    if (IsActive(h) && At(h.index).target == target) return true;
  return false;
}
