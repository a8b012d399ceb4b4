// The routine pass: end routines whose owner died or whose token was cancelled, resume those that are due.
#include "platform/routine/RoutineRunner.h"

#include <algorithm>
#include <exception>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {
RoutineRunner* gCurrent = nullptr;
// Float frame times summed over many frames fall short of round figures by a few ulps; a wait this
// close to its end counts as over, so Delay(1000) at 50 fps ends after exactly 50 frames.
constexpr double kTimeTolerance = 1e-5;

void ReportError(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    Log::Write("ROUTINE: a routine ended with an uncaught exception (%s); catch it inside the routine", ex.what());
  } catch (...) {
    Log::Write("ROUTINE: a routine ended with an uncaught non-standard exception; catch it inside the routine");
  }
}
}  // namespace

RoutineRunner::RoutineRunner() : clockFrame_(Time::frameCount), previous_(gCurrent) {
  slots_.reserve(64);
  freeSlots_.reserve(64);
  order_.reserve(64);
  gCurrent = this;
}

RoutineRunner::~RoutineRunner() {
  for (uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].inUse) Free(i);
  if (gCurrent == this) gCurrent = previous_;
}

RoutineRunner* RoutineRunner::Current() { return gCurrent; }

double RoutineRunner::GameNow() {
  // Read lazily so a wait begun during Update already counts this frame's time as past.
  if (Time::frameCount != clockFrame_) {
    gameClock_ += static_cast<double>(Time::deltaTime);
    clockFrame_ = Time::frameCount;
  }
  return gameClock_;
}

uint32_t RoutineRunner::Allocate() {
  if (!freeSlots_.empty()) {
    const uint32_t i = freeSlots_.back();
    freeSlots_.pop_back();
    return i;
  }
  slots_.emplace_back();
  // Every slot can be free at once; reserving here keeps Free() from allocating.
  if (freeSlots_.capacity() < slots_.capacity()) freeSlots_.reserve(slots_.capacity());
  return static_cast<uint32_t>(slots_.size() - 1);
}

void RoutineRunner::Free(uint32_t index) {
  Slot& s = slots_[index];
  Routine::Handle root = s.root;
  s.root = {};
  s.resumeAt = {};
  s.owner.reset();
  s.ownerObject = nullptr;
  s.cancel.reset();
  s.inUse = false;
  s.bound = false;
  s.resuming = false;
  s.stopRequested = false;
  if (++s.generation == 0) s.generation = 1;
  freeSlots_.push_back(index);
  --running_;
  // Last: the frame's destructors may start or stop routines, and the slot is already consistent.
  if (root) root.destroy();
}

void RoutineRunner::CompactOrder() {
  order_.erase(std::remove_if(order_.begin(), order_.end(), [this](RoutineHandle h) { return !IsRunning(h); }),
               order_.end());
}

RoutineHandle RoutineRunner::Start(Routine routine, Object* owner, CancellationToken token) {
  GAME_ASSERT(routine.valid(), "StartRoutine needs a Routine returned by a coroutine (this one is empty or moved from)");
  GAME_ASSERT(!routine.done(), "StartRoutine of a routine that already ran (it was awaited before)");
  if (owner && !owner->IsAlive()) return {};
  if (token.IsCancellationRequested()) return {};
  const uint32_t i = Allocate();
  Slot& s = slots_[i];
  s.root = routine.Release();
  s.resumeAt = s.root;
  s.bound = owner != nullptr;
  if (owner) {
    s.owner = owner->Life();
    s.ownerObject = owner;
  }
  s.cancel = token.State();
  s.inUse = true;
  ++running_;
  const RoutineHandle h{i, s.generation};
  if (order_.size() == order_.capacity()) CompactOrder();
  order_.push_back(h);
  Resume(i);
  return h;
}

void RoutineRunner::Stop(RoutineHandle h) {
  if (!IsRunning(h)) return;
  Slot& s = slots_[h.index];
  if (s.resuming) s.stopRequested = true;  // its frame is executing; freed when it suspends
  else Free(h.index);
}

void RoutineRunner::StopAll(const Object* owner) {
  if (!owner) return;
  for (uint32_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (!s.inUse || !s.bound || s.ownerObject != owner) continue;
    if (s.resuming) s.stopRequested = true;
    else Free(i);
  }
}

bool RoutineRunner::IsRunning(RoutineHandle h) const {
  return h.generation != 0 && h.index < slots_.size() && slots_[h.index].inUse &&
         slots_[h.index].generation == h.generation;
}

bool RoutineRunner::ShouldEnd(const Slot& s) const {
  if (s.stopRequested) return true;
  if (s.bound && !s.owner->alive) return true;
  return s.cancel && s.cancel->cancelled;
}

bool RoutineRunner::Due(const Slot& s, double gameNow) const {
  if (s.frame >= Time::frameCount) return false;
  switch (s.wait) {
    case WaitKind::NextFrame: return true;
    case WaitKind::GameTime: return gameNow + kTimeTolerance >= s.until;
    case WaitKind::RealTime: return Time::realtimeSinceStartup + kTimeTolerance >= s.until;
  }
  return true;
}

void RoutineRunner::Resume(uint32_t index) {
  std::coroutine_handle<> h;
  {
    Slot& s = slots_[index];
    s.resuming = true;
    h = s.resumeAt;
    s.resumeAt = {};
  }
  const int64_t outer = resumingSlot_;  // a routine may start another, which runs nested
  resumingSlot_ = index;
  h.resume();
  resumingSlot_ = outer;
  Slot& s = slots_[index];  // the slot list may have grown meanwhile
  s.resuming = false;
  if (s.root.done()) {
    if (s.root.promise().error) ReportError(s.root.promise().error);
    Free(index);
  } else if (!s.resumeAt) {
    Log::Write("ROUTINE: a routine suspended on something other than Delay, RealSeconds, NextFrame or a Routine; "
               "it was ended (await only those inside routines)");
    Free(index);
  } else if (s.stopRequested) {
    Free(index);
  }
}

void RoutineRunner::Suspend(std::coroutine_handle<> h, WaitKind kind, double seconds) {
  GAME_ASSERT(resumingSlot_ >= 0, "a routine awaited outside the runner: start it with StartRoutine");
  Slot& s = slots_[static_cast<size_t>(resumingSlot_)];
  s.resumeAt = h;
  s.wait = kind;
  s.frame = Time::frameCount;
  if (seconds < 0.0) seconds = 0.0;
  switch (kind) {
    case WaitKind::NextFrame: s.until = 0.0; break;
    case WaitKind::GameTime: s.until = GameNow() + seconds; break;
    case WaitKind::RealTime: s.until = Time::realtimeSinceStartup + seconds; break;
  }
}

void RoutineRunner::OnRoutines() {
  const double now = GameNow();
  // Routines started during this pass wait at least until the next frame, so stopping at the count
  // taken now skips nothing that is due.
  const size_t n = order_.size();
  for (size_t k = 0; k < n; ++k) {
    const RoutineHandle h = order_[k];
    if (!IsRunning(h)) continue;
    const Slot& s = slots_[h.index];
    if (s.resuming) continue;
    if (ShouldEnd(s)) {
      Free(h.index);
      continue;
    }
    if (Due(s, now)) Resume(h.index);
  }
  CompactOrder();
}

// ---- awaitables ----

namespace {
RoutineRunner& Runner() {
  RoutineRunner* r = RoutineRunner::Current();
  GAME_ASSERT(r != nullptr, "a routine waited but no RoutineRunner exists (add one to the frame loop)");
  return *r;
}
}  // namespace

void Delay::await_suspend(std::coroutine_handle<> h) const {
  Runner().Suspend(h, RoutineRunner::WaitKind::GameTime, static_cast<double>(ms) / 1000.0);
}
void RealSeconds::await_suspend(std::coroutine_handle<> h) const {
  Runner().Suspend(h, RoutineRunner::WaitKind::RealTime, static_cast<double>(seconds));
}
void NextFrame::await_suspend(std::coroutine_handle<> h) const { Runner().Suspend(h, RoutineRunner::WaitKind::NextFrame, 0.0); }

RoutineHandle StartRoutine(Routine routine, Object* owner, CancellationToken token) {
  RoutineRunner* r = RoutineRunner::Current();
  GAME_ASSERT(r != nullptr, "StartRoutine needs a RoutineRunner (add one to the frame loop)");
  return r->Start(std::move(routine), owner, token);
}

void StopRoutine(RoutineHandle h) {
  if (RoutineRunner* r = RoutineRunner::Current()) r->Stop(h);
}
