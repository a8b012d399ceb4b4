// The heroes grid: tile creation, refill on show, and the close button.
#include "ui/HeroesPanelController.h"

#include "game/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "ui/HeroViewer.h"

// Builds the grid's tiles once in Awake and binds them to heroes again on each Show, so a reopened
// panel reflects the current profile. Closing only raises a request to go to the mutation room;
// hiding the panel is left to whoever handles it.
GAME_REGISTER_COMPONENT(HeroesPanelController)

void HeroesPanelController::Reflect(FieldVisitor& v) {
  InterfacePanel::Reflect(v);
  Visit(v, "heroesGrid", heroesGrid);
  Visit(v, "heroesViewerPrefab", heroesViewerPrefab);
  Visit(v, "closeButton", closeButton);
}

void HeroesPanelController::Awake() {
  Init();
  PrepareHeroesViewers();
  PrepareButtons();
}

// On a bad template heroViewers stays empty, so ConfigureViewers has nothing to do and the panel
// still shows and closes.
void HeroesPanelController::PrepareHeroesViewers() {
  GameObject* prefab = heroesViewerPrefab.Get();
  if (!prefab || !prefab->GetComponent<HeroViewer>()) {
    Log::Write("UI: the heroes panel '%s' has no tile template with a HeroViewer at its root, so the grid stays "
               "empty; set heroesViewerPrefab",
               gameObject().name.c_str());
    return;
  }
  const size_t count = EnumNames<HeroType>::Get()->count;
  heroViewers.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    GameObject* tile = Instantiate(*prefab, heroesGrid.Get());
    heroViewers.emplace_back(tile->GetComponent<HeroViewer>());
  }
}

void HeroesPanelController::PrepareButtons() { WireButton(closeButton.Get(), this, &HeroesPanelController::Close); }

// Tiles are bound before ShowContainer, so they already hold current data by then.
void HeroesPanelController::Show() {
  ConfigureViewers();
  ShowContainer();
}

// The hero value comes from the index, so a tile that is gone is skipped without shifting the
// others: tile 0 binds value 1, tile 3 value 4.
void HeroesPanelController::ConfigureViewers() {
  for (size_t i = 0; i < heroViewers.size(); ++i)
    if (HeroViewer* tile = heroViewers[i].Get()) tile->Init(static_cast<HeroType>(i + 1));
}

void HeroesPanelController::Close() {
  PlaySound(SoundType::ButtonClick);
  VibrateClick();
  if (GameManager::GoToMutationRoomAction.HasHandlers()) GameManager::GoToMutationRoomAction.Raise();
}
