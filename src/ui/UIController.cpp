// The panel registry and the "alone" / "along" requests.
#include "ui/UIController.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"

GAME_REGISTER_COMPONENT(UIController)

namespace {
void DropDead(std::vector<RegisteredPanel>& panels) {
  panels.erase(std::remove_if(panels.begin(), panels.end(), [](const RegisteredPanel& p) { return !p.Get(); }),
               panels.end());
}
}  // namespace

std::vector<RegisteredPanel>& UIController::InterfacePanels() {
  static std::vector<RegisteredPanel> panels;
  return panels;
}

void UIController::SetInterfacePanels(std::vector<RegisteredPanel> panels) { InterfacePanels() = std::move(panels); }

void UIController::Register(IInterfacePanel& panel, Object& owner) {
  std::vector<RegisteredPanel>& panels = InterfacePanels();
  DropDead(panels);
  RegisteredPanel entry;
  entry.panel = &panel;
  entry.owner.SetObject(&owner);
  panels.push_back(entry);
}

IInterfacePanel* UIController::FindPanel(UIPanelType type) {
  for (const RegisteredPanel& p : InterfacePanels())
    if (IInterfacePanel* panel = p.Get(); panel && panel->UIPanelType() == type) return panel;
  return nullptr;
}

void UIController::OnEnable() {
  ShowUIPanelAloneAction.Add(this, &UIController::ShowPanelAlone);
  ShowUIPanelAlongAction.Add(this, &UIController::ShowPanelAlong);
}

void UIController::OnDisable() {
  ShowUIPanelAloneAction.Remove(this, &UIController::ShowPanelAlone);
  ShowUIPanelAlongAction.Remove(this, &UIController::ShowPanelAlong);
}

// The requested panel is shown before the others are hidden, and a panel of the requested type is never
// hidden here, so a second panel sharing the type keeps whatever state it had.
void UIController::ShowPanelAlone(UIPanelType type) {
  DropDead(InterfacePanels());
  if (IInterfacePanel* shown = FindPanel(type)) shown->Show();
  // A fresh list: Show() may have activated objects whose panels registered just now, and Hide() may do
  // the same; neither may disturb the walk.
  std::vector<RegisteredPanel> others;
  for (const RegisteredPanel& p : InterfacePanels())
    if (IInterfacePanel* panel = p.Get(); panel && panel->UIPanelType() != type) others.push_back(p);
  for (const RegisteredPanel& p : others)
    if (IInterfacePanel* panel = p.Get()) panel->Hide();
}

void UIController::ShowPanelAlong(UIPanelType type) {
  DropDead(InterfacePanels());
  if (IInterfacePanel* shown = FindPanel(type)) shown->Show();
}
