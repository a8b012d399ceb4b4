// Fades and locks a whole subtree: alpha multiplies every graphic below, interactable gates every control below.
#pragma once
#include "platform/core/FieldVisitor.h"
#include "platform/core/Time.h"
#include "platform/ui/UiComponent.h"

class CanvasGroup : public UiComponent {
  GAME_COMPONENT(CanvasGroup)

 public:
  CanvasGroup() : UiComponent(kUiGroup) {}
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;  // false: the subtree's graphics let pointers through
  bool ignoreParentGroups = false;
  // Run time only: until this unscaled time (Time::unscaledTimeAsDouble) no press starts on a control
  // below, while the controls keep their look and still catch the pointer. A panel sets it as it opens.
  double ignorePressesUntil = -1.0;
  bool IgnoresPresses() const;

  void Reflect(FieldVisitor& v) override {
    Visit(v, "alpha", alpha, Range(0, 1));
    Visit(v, "interactable", interactable);
    Visit(v, "blocksRaycasts", blocksRaycasts);
    Visit(v, "ignoreParentGroups", ignoreParentGroups);
  }
};

inline bool CanvasGroup::IgnoresPresses() const { return Time::unscaledTimeAsDouble < ignorePressesUntil; }
