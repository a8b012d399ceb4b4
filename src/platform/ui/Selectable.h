// Base of pressable controls: interactable flag (and CanvasGroups above), press tracking and the pressed / disabled look.
#pragma once
#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/UiComponent.h"

enum class Transition { None, ColorTint, Scale };
GAME_ENUM_NAMES(Transition, None, ColorTint, Scale);

class Selectable : public UiComponent, public PointerTarget {
 public:
  bool interactable = true;
  Transition transition = Transition::ColorTint;
  Ref<Graphic> targetGraphic;  // empty: the Graphic on this object
  Color normalColor{1.f, 1.f, 1.f, 1.f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float pressedScale = 0.92f;  // Scale transition: the object's scale while pressed

  void Reflect(FieldVisitor& v) override {
    Visit(v, "interactable", interactable);
    Visit(v, "transition", transition);
    Visit(v, "targetGraphic", targetGraphic);
    Visit(v, "normalColor", normalColor);
    Visit(v, "pressedColor", pressedColor);
    Visit(v, "disabledColor", disabledColor);
    Visit(v, "pressedScale", pressedScale, Range(0.1, 2));
  }

  void SetInteractable(bool on);
  // Own flag and every CanvasGroup above that says interactable.
  bool IsInteractable() const;
  bool isPressed() const { return pressCount_ > 0; }

  // Seen before the press, interactable, and under no CanvasGroup that is ignoring presses (a panel
  // still opening).
  bool TakesPress(bool seen) const override;
  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  void OnDisable() override;

  // Brings the look in line with the state; the canvas calls it each layout pass with the groups'
  // verdict, so a CanvasGroup change shows without the control being told.
  void RefreshState(bool groupsAllow);

 protected:
  Selectable() : UiComponent(kUiSelectable) {}

 private:
  enum class Look { Unset, Normal, Pressed, Disabled };
  Graphic* Target() const;

  int pressCount_ = 0;  // fingers holding it; several may
  bool groupsAllow_ = true;
  Look look_ = Look::Unset;
  glm::vec3 restScale_{1.f};  // Scale transition: the scale to return to
};
