// Something a canvas draws: a colour, whether it catches pointers, and the geometry it adds to the frame.
#pragma once
#include <cstdint>

#include "platform/core/FieldVisitor.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiComponent.h"

class UiMesh;

class Graphic : public UiComponent {
 public:
  static constexpr const char* kTypeName = "Graphic";  // for Ref<Graphic> fields; concrete kinds register

  Color color{1.f, 1.f, 1.f, 1.f};
  bool raycastTarget = true;
  // Set by a control's transition (pressed, disabled); multiplies color when drawn, never saved.
  Color tint{1.f, 1.f, 1.f, 1.f};

  void Reflect(FieldVisitor& v) override {
    Visit(v, "color", color);
    Visit(v, "raycastTarget", raycastTarget);
  }

  RectTransform* rectTransform() const;
  // Adds this graphic in screen pixels; alpha is the product of the CanvasGroups above it.
  virtual void Populate(UiMesh& mesh, float alpha) = 0;
  // Whether a screen point hits it (its rectangle, rotation and scale included).
  virtual bool Raycast(glm::vec2 screen) const;
  // In its canvas's layout before the latest one as well: on screen before the moment the latest layout
  // describes. Something that has only just appeared (a panel opened by the first tap of a double tap)
  // cannot be what the finger aimed at.
  bool shownBeforeLastLayout() const { return layoutMark_.continuing; }

 protected:
  Graphic() : UiComponent(kUiGraphic) {}
  Color DrawColor(float alpha) const { return Color(color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * alpha); }

 private:
  friend class Canvas;
  // Layout bookkeeping a copy must not inherit: the copy has never been on screen.
  struct LayoutMark {
    uint64_t layout = 0;  // the canvas layout that last drew it
    bool continuing = false;
    LayoutMark() = default;
    LayoutMark(const LayoutMark&) {}
    LayoutMark& operator=(const LayoutMark&) { return *this; }
  };
  LayoutMark layoutMark_;
  mutable FoundRef<Ref<RectTransform>> rect_;
};
