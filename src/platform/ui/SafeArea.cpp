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
  if (screen.x <= 0.f || screen.y <= 0.f) return;
  // Anchors are fractions of the parent; under a canvas root that is the whole screen.
  glm::vec2 lo(in.left / screen.x, in.bottom / screen.y);
  glm::vec2 hi(1.f - in.right / screen.x, 1.f - in.top / screen.y);
  // Trimmed evenly on both sides, so the frame stays centred in what the insets leave.
  const glm::vec2 px = (hi - lo) * screen;
  if (px.x > 0.f && px.y > 0.f) {
    const float aspect = px.x / px.y;
    if (aspectRange.y > 0.f && aspect > aspectRange.y) {
      const float cut = (px.x - px.y * aspectRange.y) * 0.5f / screen.x;
      lo.x += cut;
      hi.x -= cut;
    } else if (aspectRange.x > 0.f && aspect < aspectRange.x) {
      const float cut = (px.y - px.x / aspectRange.x) * 0.5f / screen.y;
      lo.y += cut;
      hi.y -= cut;
    }
  }
  if (r->anchorMin != lo || r->anchorMax != hi) r->SetAnchors(lo, hi);
  if (r->sizeDelta != glm::vec2(0.f) || r->anchoredPosition() != glm::vec2(0.f)) {
    r->sizeDelta = glm::vec2(0.f);
    r->SetAnchoredPosition(glm::vec2(0.f));
  }
}
