// Fades and locks a whole subtree: alpha multiplies every graphic below, interactable gates every control below.
#pragma once
#include "platform/core/FieldVisitor.h"
#include "platform/ui/UiComponent.h"

class CanvasGroup : public UiComponent {
  GAME_COMPONENT(CanvasGroup)

 public:
  CanvasGroup() : UiComponent(kUiGroup) {}
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;  // false: the subtree's graphics let pointers through
  bool ignoreParentGroups = false;

  void Reflect(FieldVisitor& v) override {
    Visit(v, "alpha", alpha, Range(0, 1));
    Visit(v, "interactable", interactable);
    Visit(v, "blocksRaycasts", blocksRaycasts);
    Visit(v, "ignoreParentGroups", ignoreParentGroups);
  }
};
