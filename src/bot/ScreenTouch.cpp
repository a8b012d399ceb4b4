// Screen points of controls for pointer events.
#include "bot/ScreenTouch.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/InterfacePanel.h"

namespace ScreenTouch {

glm::vec2 Centre(const RectTransform& rect) {
  glm::vec3 c[4];
  rect.GetWorldCorners(c);
  const glm::vec3 mid = (c[0] + c[2]) * 0.5f;
  // UI space has y up; the input router flips window y against the canvas screen height, so the same
  // height is used here.
  return {mid.x, Canvas::ScreenSize().y - mid.y};
}

InputEvent Pointer(InputEvent::Type type, int finger, glm::vec2 windowPx) {
  InputEvent e;
  e.type = type;
  e.pointerId = finger;
  e.x = windowPx.x;
  e.y = windowPx.y;
  return e;
}

bool Shown(const Component* c) { return c && c->gameObject().activeInHierarchy(); }

bool PanelShown(const InterfacePanel* panel) {
  return panel && panel->panelContainer && panel->panelContainer->gameObject().activeInHierarchy();
}

}  // namespace ScreenTouch
