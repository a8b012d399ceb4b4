// The common pattern of every full-screen panel: a type the editor may change, a container holding what
// the panel draws, registration in Awake, hiding by deactivating the container; plus the button wiring
// and feedback the panels share.
#pragma once
#include <functional>

#include "game/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "ui/IInterfacePanel.h"

class Button;

// A panel component sits on an object that is active when the scene loads, so its Awake registers it;
// Show() and Hide() switch only the container, which holds everything the panel draws.
// Derived panels: GAME_COMPONENT, a constructor passing their default type, Awake() calling Init()
// first, Reflect() calling InterfacePanel::Reflect() first, and their own Show().
class InterfacePanel : public Component, public IInterfacePanel {
 public:
  ::UIPanelType uiPanelType = ::UIPanelType::None;
  Ref<Transform> panelContainer;

  ::UIPanelType UIPanelType() const override { return uiPanelType; }
  void Init() override;
  void Hide() override;
  void Reflect(FieldVisitor& v) override;

  // Wiring: every listener removed, then exactly this one, so wiring again never stacks handlers.
  static void WireButton(Button* button, std::function<void()> handler);
  // The same with a handler of the panel; a click after the panel is gone does nothing.
  template <class P>
  static void WireButton(Button* button, P* panel, void (P::*handler)()) {
    Ref<P> self(panel);
    WireButton(button, [self, handler] {
      if (P* p = self.Get()) (p->*handler)();
    });
  }
  // Button feedback: a sound request, and the short buzz most buttons give.
  static void PlaySound(SoundType type);
  static void VibrateClick();
  static constexpr int kClickVibrationMs = 30;
  // Activates or deactivates the object of a transform; nothing for an empty reference.
  static void SetObjectActive(Transform* t, bool active);

 protected:
  explicit InterfacePanel(::UIPanelType defaultType) : uiPanelType(defaultType) {}
  // Activates the container. A panel that was hidden opens: for kOpeningSeconds its controls take no
  // press, so the second tap of a double tap on the previous screen cannot land on a control of this
  // one that sits where the first tap was (the result panel's menu button and tap to play).
  void ShowContainer();

 public:
  // The interface animation time of the game's parameters, which a panel's opening lasts.
  static constexpr float kOpeningSeconds = 0.3f;
};
