// The panel switcher: a registry the panels fill themselves, and the two requests that show one panel
// alone (hiding the others) or along with those already shown.
#pragma once
#include <vector>

#include "game/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "ui/IInterfacePanel.h"

// One registry entry: the panel and the object that carries it. The owner is watched so that an entry
// whose panel was destroyed (a test's torn-down world) reads as absent instead of dangling.
struct RegisteredPanel {
  IInterfacePanel* panel = nullptr;
  RefBase owner;
  IInterfacePanel* Get() const { return owner.GetObject() ? panel : nullptr; }
};

class UIController : public Component {
  GAME_COMPONENT(UIController)

 public:
  // Requests; raisers check HasHandlers() first.
  static inline Event<UIPanelType> ShowUIPanelAloneAction{"UIController.ShowUIPanelAloneAction"};
  static inline Event<UIPanelType> ShowUIPanelAlongAction{"UIController.ShowUIPanelAlongAction"};

  // The registry in registration order, created empty on first use. Entries are never taken out by the
  // game; entries whose panel no longer exists are skipped and dropped.
  static std::vector<RegisteredPanel>& InterfacePanels();
  static void SetInterfacePanels(std::vector<RegisteredPanel> panels);
  // What a panel's Init() does: appends it, carried by owner (the panel component itself).
  static void Register(IInterfacePanel& panel, Object& owner);
  // The first live registered panel of that type, or null.
  static IInterfacePanel* FindPanel(UIPanelType type);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowPanelAlone(UIPanelType type);
  void ShowPanelAlong(UIPanelType type);
};
