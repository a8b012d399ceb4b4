// The joystick's publication, the prepare screen at the start of every level, the level line and the
// first level's controls hint.
#include "ui/GamePanelController.h"

#include <algorithm>
#include <cstdio>

#include "game/DependencyContainer.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"
#include "profile/PlayerStorage.h"
#include "profile/SkinsStorage.h"
#include "world/WorldGenerator.h"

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
  Visit(v, "levelText", levelText);
  Visit(v, "moveHint", moveHint);
}

void GamePanelController::Awake() {
  Init();
  if (DependencyContainer* container = dependencyContainerSO.Get()) container->Joystick = joystick;
  line_.reserve(64);
}

void GamePanelController::FormatLevelLine(std::string& out, int level, int room, int rooms) {
  char buf[64];
  const int n = rooms > 0 ? std::snprintf(buf, sizeof buf, "Level %d \xC2\xB7 Room %d/%d", level, room, rooms)
                          : std::snprintf(buf, sizeof buf, "Level %d", level);
  out.assign(buf, size_t(std::clamp(n, 0, int(sizeof buf) - 1)));
}

void GamePanelController::RefreshLevelLine() {
  Text* label = levelText.Get();
  const PlayerStorage* storage = playerStorageSO.Get();
  if (!label || !storage) return;
  const int level = storage->ConcretePlayer().PlayerCurrentMission();
  int room = 0, rooms = 0;
  const DependencyContainer* container = dependencyContainerSO.Get();
  if (const WorldGenerator* gen = container ? container->Generator.Get() : nullptr; gen && !gen->platforms.empty()) {
    rooms = gen->regularPlatformsCount;
    // The chain is start room, regular rooms, finish room: past the last regular room the line stays on it.
    room = std::clamp(gen->activePlatformNumber, 1, std::max(rooms, 1));
  }
  if (level == shownLevel_ && room == shownRoom_ && rooms == shownRooms_) return;
  shownLevel_ = level;
  shownRoom_ = room;
  shownRooms_ = rooms;
  FormatLevelLine(line_, level, room, rooms);
  label->SetText(line_);
}

void GamePanelController::Update() {
  const Transform* container = panelContainer.Get();
  if (!container || !container->gameObject().activeInHierarchy()) return;
  RefreshLevelLine();
  if (!hintOn_) return;
  const Joystick* stick = joystick.Get();
  if (stick && stick->Direction() != glm::vec2(0.f)) HideMoveHint();
}

void GamePanelController::HideMoveHint() {
  hintOn_ = false;
  everMoved_ = true;
  Transform* hint = moveHint.Get();
  if (!hint) return;
  Tween::Kill(*hint);
  Ref<Transform> later(hint);
  Tween::Scale(*hint, glm::vec3(0.f), kHintFadeSeconds).OnComplete([later] {
    if (Transform* h = later.Get()) {
      h->gameObject().SetActive(false);
      h->SetLocalScale(glm::vec3(1.f));
    }
  });
}

void GamePanelController::Show() {
  ShowContainer();
  if (Image* icon = heroIcon.Get()) {
    const PlayerStorage* storage = playerStorageSO.Get();
    const SkinsStorage* skins = skinsStorageSO.Get();
    const Hero* hero = storage && skins ? skins->GetHeroByType(storage->ConcretePlayer().GetCurrentHero()) : nullptr;
    if (hero) icon->SetSprite(hero->HeroIcon());
  }
  // A new level (or the same one again) may have a different chain: the line is rebuilt for it.
  shownLevel_ = -1;
  RefreshLevelLine();
  // Only the first level teaches the controls; once the hero has moved the player knows them.
  const PlayerStorage* storage = playerStorageSO.Get();
  const bool firstLevel = storage && storage->ConcretePlayer().PlayerCurrentMission() <= 1;
  hintOn_ = firstLevel && !everMoved_ && moveHint.Get() != nullptr;
  if (Transform* hint = moveHint.Get()) {
    Tween::Kill(*hint);
    hint->SetLocalScale(glm::vec3(1.f));
    hint->gameObject().SetActive(hintOn_);
  }
  Transform* screen = prepareScreen.Get();
  if (!screen) return;
  screen->gameObject().SetActive(true);
  // A level restarted within the 2 s: the earlier timer must not hide the new prepare screen early.
  Tween::Kill(*screen);
  Ref<Transform> hideLater(screen);
  Tween::Scale(*screen, glm::vec3(1.f), kPrepareSeconds).OnComplete([hideLater] {
    if (Transform* s = hideLater.Get()) s->gameObject().SetActive(false);
  });
}
