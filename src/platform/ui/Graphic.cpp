// Shared graphic behaviour.
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"

// Finds the rectangle on the graphic's own object, keeps it in rect_ for later calls and hit-tests
// against it; without a rectangle nothing is hit.
RectTransform* Graphic::rectTransform() const {
  RectTransform* r = rect_.ref.Get();
  if (!r) {
    r = gameObject().GetComponent<RectTransform>();
    rect_.ref.Set(r);
  }
  return r;
}

bool Graphic::Raycast(glm::vec2 screen) const {
  const RectTransform* r = rectTransform();
  return r && r->ContainsScreenPoint(screen);
}
