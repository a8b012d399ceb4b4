// The found hero's overlay and its confirm button.
#include "ui/MutatorBoxPanelController.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/PlayerController.h"
#include "profile/PlayerStorage.h"
#include "profile/SkinsStorage.h"

// Fills the overlay with the icon and name of the profile's next hero, then activates the
// container, so the contents are set before they appear. The confirm button asks for player
// movement to resume and hides the panel again.
GAME_REGISTER_COMPONENT(MutatorBoxPanelController)

void MutatorBoxPanelController::Reflect(FieldVisitor& v) {
  InterfacePanel::Reflect(v);
  Visit(v, "playerStorageSO", playerStorageSO);
  Visit(v, "skinsStorageSO", skinsStorageSO);
  Visit(v, "goodButton", goodButton);
  Visit(v, "nextHeroText", nextHeroText);
  Visit(v, "nextHeroIcon", nextHeroIcon);
}

void MutatorBoxPanelController::Awake() { Init(); }

void MutatorBoxPanelController::Show() {
  PreparePanel();
  ShowContainer();
}

void MutatorBoxPanelController::PreparePanel() {
  // Wired ahead of the hero lookup, because the early return below must still leave a button that
  // closes the overlay.
  WireButton(goodButton.Get(), this, &MutatorBoxPanelController::Good);
  const PlayerStorage* storage = playerStorageSO.Get();
  const SkinsStorage* skins = skinsStorageSO.Get();
  const Hero* hero = storage && skins ? skins->GetHeroByType(storage->ConcretePlayer().GetNextHero()) : nullptr;
  // With no hero found, the icon and text keep their previous contents and Show() still opens the
  // panel.
  if (!hero) return;
  if (Image* icon = nextHeroIcon.Get()) icon->SetSprite(hero->GetMutagenIcon());
  if (Text* t = nextHeroText.Get()) t->SetText(hero->HeroName());
}

// No vibration here, unlike the other buttons.
void MutatorBoxPanelController::Good() {
  PlaySound(SoundType::ButtonClick);
  if (PlayerController::SetPlayerMoving.HasHandlers()) PlayerController::SetPlayerMoving.Raise(true);
  Hide();
}
