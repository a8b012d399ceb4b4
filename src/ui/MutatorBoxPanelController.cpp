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

// Its button and icon are readied here, with the scene: the panel shows in the middle of a level, where
// wiring a handler or growing the icon's path would reach the heap.
void MutatorBoxPanelController::Awake() {
  Init();
  WireButton(goodButton.Get(), this, &MutatorBoxPanelController::Good);
  if (Image* icon = nextHeroIcon.Get()) icon->sprite.Base().path.reserve(kIconPathCapacity);
}

void MutatorBoxPanelController::Show() {
  PreparePanel();
  ShowContainer();
}

void MutatorBoxPanelController::PreparePanel() {
  // Wired again only if something unwired it since Awake.
  if (Button* good = goodButton.Get(); good && good->onClick.listenerCount() == 0)
    WireButton(good, this, &MutatorBoxPanelController::Good);
  const PlayerStorage* storage = playerStorageSO.Get();
  const SkinsStorage* skins = skinsStorageSO.Get();
  const Hero* hero = storage && skins ? skins->GetHeroByType(storage->ConcretePlayer().GetNextHero()) : nullptr;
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
