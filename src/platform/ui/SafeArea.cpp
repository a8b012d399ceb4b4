// Safe-area anchors.
#include "platform/ui/SafeArea.h"

#include "platform/core/ComponentRegistry.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

// Fits the object's rectangle to the screen area inside the safe insets. Insets become anchor
// fractions, then size and offset are zeroed so the anchors alone define the rectangle. Values are
// written only when they differ, so repeated calls settle.
GAME_REGISTER_COMPONENT(SafeArea)

void SafeArea::Apply() {
  RectTransform* r = gameObject().GetComponent<RectTransform>();
  if (!r) return;
  const glm::vec2 screen = Canvas::ScreenSize();
  const SafeInsets in = Canvas::ScreenSafeInsets();
  // Guards the divisions below.
  if (screen.x <= 0.f || screen.y <= 0.f) return;
  // Anchors are fractions of the parent; under a canvas root that is the whole screen.
  const glm::vec2 lo(in.left / screen.x, in.bottom / screen.y);
  // A top inset of 100 on a 2000 high screen gives 0.95.
  const glm::vec2 hi(1.f - in.right / screen.x, 1.f - in.top / screen.y);
  if (r->anchorMin != lo || r->anchorMax != hi) r->SetAnchors(lo, hi);
  if (r->sizeDelta != glm::vec2(0.f) || r->anchoredPosition() != glm::vec2(0.f)) {
    r->sizeDelta = glm::vec2(0.f);
    r->SetAnchoredPosition(glm::vec2(0.f));
  }
}
