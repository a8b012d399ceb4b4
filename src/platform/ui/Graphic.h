// Something a canvas draws: a colour, whether it catches pointers, and the geometry it adds to the frame.
#pragma once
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

 protected:
  Graphic() : UiComponent(kUiGraphic) {}
  Color DrawColor(float alpha) const { return Color(color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * alpha); }

 private:
  mutable FoundRef<Ref<RectTransform>> rect_;
};
