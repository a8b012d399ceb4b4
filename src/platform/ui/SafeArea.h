// Fits its rectangle to the screen's safe area (clear of notches and rounded corners) by setting its anchors.
#pragma once
#include "platform/ui/UiComponent.h"

class SafeArea : public UiComponent {
  GAME_COMPONENT(SafeArea)

 public:
  SafeArea() : UiComponent(kUiSafeArea) {}
  // Spans the safe part of its canvas; the canvas calls it each layout pass before the subtree.
  void Apply();
};
