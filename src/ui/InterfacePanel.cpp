// Registration, hiding, button wiring and feedback shared by the panels.
#include "ui/InterfacePanel.h"

#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "presentation/SoundManager.h"
#include "presentation/VibrationController.h"
#include "ui/UIController.h"

// Enters each derived panel in the UIController registry, with the same object as both panel and
// watched owner, and supplies the null-tolerant wiring, feedback and activation helpers their
// Show() and click handlers use.
void InterfacePanel::Init() { UIController::Register(*this, *this); }

void InterfacePanel::Hide() { SetObjectActive(panelContainer.Get(), false); }

void InterfacePanel::ShowContainer() {
  Transform* c = panelContainer.Get();
  if (!c) return;
  GameObject& go = c->gameObject();
  const bool opening = !go.activeSelf();
  go.SetActive(true);
  // Shown again while in view (an "alone" request for the panel on screen) it refills but does not reopen.
  if (!opening) return;
  CanvasGroup* group = go.GetComponent<CanvasGroup>();
  if (!group) group = go.AddComponent<CanvasGroup>();  // once per panel, at its first opening
  group->ignorePressesUntil = Time::unscaledTimeAsDouble + kOpeningSeconds;
}

void InterfacePanel::Reflect(FieldVisitor& v) {
  Visit(v, "uiPanelType", uiPanelType);
  Visit(v, "panelContainer", panelContainer);
}

void InterfacePanel::WireButton(Button* button, std::function<void()> handler) {
  if (!button) return;
  // Panels may wire on each Show(), so old listeners go first, including those added by other
  // code.
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener(std::move(handler));
}

void InterfacePanel::PlaySound(SoundType type) {
  if (SoundManager::PlaySomeSoundOnce.HasHandlers()) SoundManager::PlaySomeSoundOnce.Raise(type);
}

void InterfacePanel::VibrateClick() { VibrationController::Vibrate(kClickVibrationMs); }

void InterfacePanel::SetObjectActive(Transform* t, bool active) {
  if (t) t->gameObject().SetActive(active);
}
