// The joystick's publication and the prepare screen at the start of every level.
#include "ui/GamePanelController.h"

#include "game/DependencyContainer.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "profile/PlayerStorage.h"
#include "profile/SkinsStorage.h"

// Publishes the level's joystick through the shared container and runs a timed prepare screen on
// each show. Awake does the publishing, so code reading the container finds the joystick only
// after that. Show picks the icon of the player's current hero, then starts one tween that both
// scales the screen and times its hiding.
GAME_REGISTER_COMPONENT(GamePanelController)

void GamePanelController::Reflect(FieldVisitor& v) {
  InterfacePanel::Reflect(v);
  Visit(v, "dependencyContainerSO", dependencyContainerSO);
  Visit(v, "playerStorageSO", playerStorageSO);
  Visit(v, "skinsStorageSO", skinsStorageSO);
  Visit(v, "joystick", joystick);
  Visit(v, "prepareScreen", prepareScreen);
  Visit(v, "heroIcon", heroIcon);
}

void GamePanelController::Awake() {
  Init();
  if (DependencyContainer* container = dependencyContainerSO.Get()) container->Joystick = joystick;
}

void GamePanelController::Show() {
  ShowContainer();
  if (Image* icon = heroIcon.Get()) {
    const PlayerStorage* storage = playerStorageSO.Get();
    const SkinsStorage* skins = skinsStorageSO.Get();
    // With either asset missing or the hero not in the catalogue, the icon keeps its previous
    // sprite.
    const Hero* hero = storage && skins ? skins->GetHeroByType(storage->ConcretePlayer().GetCurrentHero()) : nullptr;
    if (hero) icon->SetSprite(hero->HeroIcon());
  }
  Transform* screen = prepareScreen.Get();
  if (!screen) return;
  screen->gameObject().SetActive(true);
  // A level restarted within the 2 s: the earlier timer must not hide the new prepare screen early.
  Tween::Kill(*screen);
  // The callback holds a weak reference, so it does nothing if the screen is destroyed before the
  // tween ends.
  Ref<Transform> hideLater(screen);
  Tween::Scale(*screen, glm::vec3(1.f), kPrepareSeconds).OnComplete([hideLater] {
    if (Transform* s = hideLater.Get()) s->gameObject().SetActive(false);
  });
}
