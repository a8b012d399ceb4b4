// An on/off switch: a click flips it, and onValueChanged reports every change, set by code or by a click.
#pragma once
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

class Toggle : public Selectable {
  GAME_COMPONENT(Toggle)

 public:
  Ref<Graphic> graphic;  // the mark shown while on
  UiEvent<bool> onValueChanged;

  void Reflect(FieldVisitor& v) override {
    Selectable::Reflect(v);
    Visit(v, "isOn", isOn_);
    Visit(v, "graphic", graphic);
  }

  bool isOn() const { return isOn_; }
  // Notifies when the value differs from the current one; setting the same value is no change.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(const PointerEventData&) override;
  void Awake() override { ShowMark(); }

 private:
  void ShowMark();
  bool isOn_ = true;
};
