// Where a finger lands on a control, in the window's pointer pixels, and whether a control is on the
// screen at all: the bot and the test drivers tap the same point, so what one can press the other can.
#pragma once
#include <glm/glm.hpp>

#include "platform/render/InputEvent.h"

class Component;
class InterfacePanel;
class RectTransform;

namespace ScreenTouch {
// The rectangle's centre as the last layout placed it, in window pixels (origin top-left, y down): the
// frame the pointer events of a window use.
glm::vec2 Centre(const RectTransform& rect);
InputEvent Pointer(InputEvent::Type type, int finger, glm::vec2 windowPx);
// Active in the hierarchy (a component on an inactive object is not drawn and takes no finger).
bool Shown(const Component* c);
// The panel's container is shown.
bool PanelShown(const InterfacePanel* panel);
}  // namespace ScreenTouch
