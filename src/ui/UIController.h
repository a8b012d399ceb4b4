// The panel switcher's requests: show one panel alone (hiding the others), or along with those shown.
#pragma once
#include "game/GameTypes.h"
#include "platform/core/Event.h"

class UIController {
 public:
  static inline Event<UIPanelType> ShowUIPanelAloneAction{"UIController.ShowUIPanelAloneAction"};
  static inline Event<UIPanelType> ShowUIPanelAlongAction{"UIController.ShowUIPanelAlongAction"};
};
