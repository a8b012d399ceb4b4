// The on-screen joystick: a floating stick that appears where the finger lands inside its area, plus the
// keyboard (WASD, arrows) and a gamepad's left stick feeding the same two axes.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Event.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiComponent.h"

enum class AxisOptions { Both, Horizontal, Vertical };
GAME_ENUM_NAMES(AxisOptions, Both, Horizontal, Vertical);

// Sits on the touch area (a RectTransform with a transparent Image so it catches the finger);
// background and handle are images inside it.
class Joystick : public UiComponent, public PointerTarget {
  GAME_COMPONENT(Joystick)

 public:
  Joystick() : UiComponent(0) {}

  // The finger (or the keys, or the stick) was released; raised while the axes still hold their
  // last values, which return to zero right after.
  static inline Event<> PointerUpAction{"Joystick.PointerUpAction"};

  float handleRange = 1.f;  // how far the handle travels, in background radii
  float deadZone = 0.f;     // radial, as a fraction of the radius; the rest is rescaled to 0..1
  AxisOptions axisOptions = AxisOptions::Both;
  bool snapX = false;  // report -1, 0 or 1
  bool snapY = false;
  bool floating = true;        // the background jumps to where the finger lands
  bool hideOnRelease = true;   // floating: hidden while no finger is down; otherwise back to its rest place
  float stickDeadZone = 0.2f;  // gamepads drift; the stick also gets at least this dead zone
  Ref<RectTransform> background;
  Ref<RectTransform> handle;

  void Reflect(FieldVisitor& v) override {
    Visit(v, "handleRange", handleRange, Range(0, 10));
    Visit(v, "deadZone", deadZone, Range(0, 0.99));
    Visit(v, "axisOptions", axisOptions);
    Visit(v, "snapX", snapX);
    Visit(v, "snapY", snapY);
    Visit(v, "floating", floating);
    Visit(v, "hideOnRelease", hideOnRelease);
    Visit(v, "stickDeadZone", stickDeadZone, Range(0, 0.99));
    Visit(v, "background", background);
    Visit(v, "handle", handle);
  }

  float Horizontal() const;
  float Vertical() const;
  glm::vec2 Direction() const { return {Horizontal(), Vertical()}; }
  bool isHeld() const { return fingerId_ != kNoFinger || deviceHeld_; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

  // Keys as a vector (each axis -1, 0 or 1, y up) and the gamepad's left stick (y up); the input
  // router calls it whenever either changes and once per frame. A finger on the stick wins.
  void SetDeviceInput(glm::vec2 keys, glm::vec2 stick);
  // Enabled joysticks, for the input router.
  static const std::vector<Joystick*>& All();

 private:
  static constexpr int kNoFinger = -1000;
  glm::vec2 Shape(glm::vec2 raw, float zone) const;
  void Release();
  // Axes at zero, handle centred, background hidden or back at its rest place.
  void ResetToRest();

  int fingerId_ = kNoFinger;
  bool deviceHeld_ = false;
  glm::vec2 input_{0.f};          // after the dead zone, in [-1, 1]
  glm::vec2 restPosition_{0.f};   // background's anchored position when not held
  bool restKnown_ = false;
};
