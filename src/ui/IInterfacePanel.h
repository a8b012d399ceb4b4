// What every full-screen panel offers the panel switcher: its type, show, hide, and registering itself.
#pragma once
#include "game/GameTypes.h"

class IInterfacePanel {
 public:
  // The panel's type at this moment (the switcher compares it on every request).
  virtual ::UIPanelType UIPanelType() const = 0;
  // Visible, and filled with current data.
  virtual void Show() = 0;
  // Invisible; nothing else.
  virtual void Hide() = 0;
  // Appends the panel to UIController::InterfacePanels(); each panel calls it once, first thing in Awake.
  virtual void Init() = 0;

 protected:
  ~IInterfacePanel() = default;
};
