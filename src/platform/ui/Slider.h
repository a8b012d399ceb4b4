// A value between minValue and maxValue shown as a fill (and a handle) across the slider's rectangle; draggable when interactable.
#pragma once
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

class Slider : public Selectable {
  GAME_COMPONENT(Slider)

 public:
  Ref<RectTransform> fillRect;    // its anchors are set to span [0, value] of its parent
  Ref<RectTransform> handleRect;  // its anchors are set to the value's point of its parent
  float minValue = 0.f;
  float maxValue = 1.f;
  bool wholeNumbers = false;
  UiEvent<float> onValueChanged;

  void Reflect(FieldVisitor& v) override {
    Selectable::Reflect(v);
    Visit(v, "fillRect", fillRect);
    Visit(v, "handleRect", handleRect);
    Visit(v, "minValue", minValue);
    Visit(v, "maxValue", maxValue);
    Visit(v, "wholeNumbers", wholeNumbers);
    Visit(v, "value", value_);
  }

  float value() const { return value_; }
  // Clamps to [minValue, maxValue] (rounds for wholeNumbers); notifies when the value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

  void Awake() override { UpdateVisuals(); }
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  // Places the fill and handle; the canvas calls it every layout pass, so a changed field shows too.
  void UpdateVisuals();

 private:
  float Clamp(float v) const;
  void SetFromPointer(glm::vec2 screen);
  float value_ = 0.f;
};
