// A player taps only what has opened: a panel takes no press while it opens, so test taps wait that out.
#pragma once
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

inline bool StillOpening(const Component* control) {
  for (const Transform* t = control ? &control->transform() : nullptr; t; t = t->parent()) {
    const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
    if (g && g->enabled() && g->IgnoresPresses()) return true;
  }
  return false;
}

// Runs frames through `step` until the control's panel has opened; bounded (two seconds of 60 Hz frames), so a
// panel that never opens fails the tap that follows, not the whole run.
template <class Step>
void WaitTillOpened(const Component* control, Step step) {
  for (int i = 0; i < 120 && StillOpening(control); ++i) step();
}
