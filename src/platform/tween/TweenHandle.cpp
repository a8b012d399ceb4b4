// Fluent settings on a running tween, through the current runner.
#include "platform/tween/TweenHandle.h"

#include "platform/tween/TweenRunner.h"

// Looks the record up afresh on each call, so the setters below do nothing once the tween has
// ended or no runner exists. The pointer must not be kept: an ended tween's record returns to the
// pool for reuse.
TweenRecord* TweenHandle::Resolve() const {
  TweenRunner* r = TweenRunner::Current();
  return r ? r->Find(*this) : nullptr;
}

bool TweenHandle::IsActive() const {
  TweenRunner* r = TweenRunner::Current();
  return r && r->IsActive(*this);
}

TweenHandle& TweenHandle::SetEase(Ease e) {
  if (TweenRecord* r = Resolve()) r->ease = e;
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
  if (TweenRecord* r = Resolve()) {
    r->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
    r->loopType = type;
  }
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  // Ignored once started: elapsed counts the delay too, so a new one would shift progress mid-run.
  if (TweenRecord* r = Resolve(); r && !r->started) r->delay = seconds > 0.f ? seconds : 0.f;
  return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
  // Ignored once started, as Begin has already settled the end value.
  if (TweenRecord* r = Resolve(); r && !r->started) r->relative = relative;
  return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool unscaled) {
  if (TweenRecord* r = Resolve()) r->unscaled = unscaled;
  return *this;
}

void TweenHandle::Kill(bool complete) {
  if (TweenRunner* r = TweenRunner::Current()) r->Kill(*this, complete);
}
