// What a control receives from the pointer router: press, drag, release and click, per finger.
#pragma once
#include <glm/glm.hpp>

struct PointerEventData {
  int pointerId = 0;  // a finger id, or UiInput::kMousePointer
  glm::vec2 position{0.f};       // screen pixels, origin bottom-left, y up
  glm::vec2 pressPosition{0.f};
  glm::vec2 delta{0.f};          // since the previous event of this pointer
};

// Mixed into components. The router sends the press to the first target found from the top-most
// hit graphic up through its ancestors, and every later event of that finger to the same target.
class PointerTarget {
 public:
  virtual ~PointerTarget() = default;
  // Asked as the finger goes down on it; `seen` tells whether the graphic under the finger was on screen
  // before this moment (Graphic::shownBeforeLastLayout). False and the finger holds nothing until it
  // lifts, so neither that press nor its release acts, whatever the control becomes meanwhile. A
  // control that acts on a tap asks to have been seen; a stick area takes a thumb as soon as it is there.
  virtual bool TakesPress(bool seen) const { return true; }
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  // After OnPointerUp, when the finger was released over the control it pressed.
  virtual void OnPointerClick(const PointerEventData&) {}
};
