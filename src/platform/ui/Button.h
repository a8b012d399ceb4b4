// A pressable button: onClick fires once per press and release on the button while it is interactable.
#pragma once
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

class Button : public Selectable {
  GAME_COMPONENT(Button)

 public:
  UiEvent<> onClick;

  void OnPointerClick(const PointerEventData&) override;
  // What a click does, for code and bots that press without a pointer (still needs interactable).
  void Press();
};
