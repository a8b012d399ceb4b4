// Button clicks.
#include "platform/ui/Button.h"

#include "platform/core/ComponentRegistry.h"

// Pointer clicks and direct calls share one path, which fires onClick only while the button is
// active and interactable.
GAME_REGISTER_COMPONENT(Button)

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}
