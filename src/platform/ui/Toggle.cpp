// Toggle state and notifications.
#include "platform/ui/Toggle.h"

#include "platform/core/ComponentRegistry.h"

// Flips an on/off state on a click, keeps the mark's enabled flag in step with it, and notifies
// from SetIsOn only when the state changes.
GAME_REGISTER_COMPONENT(Toggle)

void Toggle::ShowMark() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowMark();
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}
