// Interactable state and press looks.
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

// Turns the number of fingers holding a control, together with the interactable flags, into a
// normal, pressed or disabled look. Pointer events, disabling and the setter change the state and
// then go through RefreshState, which touches the graphic or the scale only when the look differs
// from the last one applied. The groups' verdict from the latest layout pass is remembered, so
// events between passes can reuse it.
Graphic* Selectable::Target() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return gameObject().GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
    if (g && g->enabled() && !g->interactable) return false;
    // Checked after the group's own flag, so a group that ignores its parents can still block the
    // control itself.
    if (g && g->enabled() && g->ignoreParentGroups) break;
  }
  return true;
}

bool Selectable::TakesPress(bool seen) const {
  if (!seen || !IsInteractable()) return false;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
    if (g && g->enabled() && g->IgnoresPresses()) return false;
    if (g && g->enabled() && g->ignoreParentGroups) break;
  }
  return true;
}

void Selectable::SetInteractable(bool on) {
  interactable = on;
  if (!on) pressCount_ = 0;
  RefreshState(groupsAllow_);
}

void Selectable::OnPointerDown(const PointerEventData&) {
  if (!IsInteractable()) return;
  ++pressCount_;
  RefreshState(groupsAllow_);
}

void Selectable::OnPointerUp(const PointerEventData&) {
  if (pressCount_ > 0) --pressCount_;
  RefreshState(groupsAllow_);
}

void Selectable::OnDisable() {
  pressCount_ = 0;
  RefreshState(groupsAllow_);
}

void Selectable::RefreshState(bool groupsAllow) {
  groupsAllow_ = groupsAllow;
  const bool usable = interactable && groupsAllow;
  // A control that becomes unusable mid-press forgets its fingers, so it does not come back
  // pressed; OnPointerUp's guard keeps the late release from going below zero.
  if (!usable) pressCount_ = 0;
  const Look want = !usable ? Look::Disabled : pressCount_ > 0 ? Look::Pressed : Look::Normal;
  if (want == look_) return;
  const Look was = look_;
  look_ = want;
  if (transition == Transition::ColorTint) {
    if (Graphic* g = Target()) g->tint = want == Look::Disabled ? disabledColor : want == Look::Pressed ? pressedColor : normalColor;
  } else if (transition == Transition::Scale) {
    Transform& t = transform();
    if (want == Look::Pressed) {
      // Captured at each press: a scale of 2 with pressedScale 0.92 shows as 1.84, and leaving
      // Pressed writes 2 back.
      restScale_ = t.localScale();
      t.SetLocalScale(restScale_ * pressedScale);
    } else if (was == Look::Pressed) {
      t.SetLocalScale(restScale_);
    }
    if (Graphic* g = Target()) g->tint = want == Look::Disabled ? disabledColor : normalColor;
  }
}
