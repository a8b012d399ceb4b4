// Input as the engine sees it, free of any windowing library's types: pointers (mouse or fingers) in
// pixels, keys by name, gamepad axes and buttons.
#pragma once
#include <cstdint>

struct InputEvent {
  enum class Type : uint8_t {
    PointerDown,
    PointerMove,
    PointerUp,
    KeyDown,
    KeyUp,
    GamepadAxis,
    GamepadButtonDown,
    GamepadButtonUp,
  };
  enum class Axis : uint8_t { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight };

  static constexpr int kMousePointer = -1;  // the mouse's pointer id; fingers count from 0

  Type type = Type::PointerMove;
  int pointerId = kMousePointer;  // pointer events: finger id, or kMousePointer
  float x = 0.f, y = 0.f;         // pointer events: drawable pixels, origin top-left, y down
  // Keys: "A".."Z", "0".."9", "Left", "Right", "Up", "Down", "Space", "Return", "Escape", "F12", ...;
  // gamepad buttons: "a", "b", "x", "y", "back", "start", "dpup", "dpdown", "dpleft", "dpright", ...
  char name[24] = {};
  bool repeat = false;  // keys: auto-repeat while held
  int gamepadId = 0;
  Axis axis = Axis::LeftX;
  float value = 0.f;  // axes: -1..1 (y down positive, as sticks report), triggers 0..1
};
