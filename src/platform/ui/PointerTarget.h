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
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  // After OnPointerUp, when the finger was released over the control it pressed.
  virtual void OnPointerClick(const PointerEventData&) {}
};
