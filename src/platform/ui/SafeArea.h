// Fits its rectangle to the screen's safe area (clear of notches and rounded corners) by setting its anchors,
// and keeps it within a range of shapes: a landscape or very tall window gets a centred frame of the
// widest or tallest allowed shape, so a layout made for phones held upright never stretches past it.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/FieldVisitor.h"
#include "platform/ui/UiComponent.h"

class SafeArea : public UiComponent {
  GAME_COMPONENT(SafeArea)

 public:
  SafeArea() : UiComponent(kUiSafeArea) {}
  // Width over height allowed for the area: x the narrowest, y the widest; zero leaves that side free.
  glm::vec2 aspectRange{0.f, 0.f};

  void Reflect(FieldVisitor& v) override { Visit(v, "aspectRange", aspectRange); }
  // Spans the safe part of its canvas; the canvas calls it each layout pass before the subtree.
  void Apply();
};
