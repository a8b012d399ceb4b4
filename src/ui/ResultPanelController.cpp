// Result contents per LastLevelResult, and the restart and menu buttons.
#include "ui/ResultPanelController.h"

#include <string>

#include "game/GameManager.h"
#include "game/GameStorage.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "profile/PlayerStorage.h"
#include "ui/InfoBarController.h"

// Chooses the visible content from the profile's last level result each time the panel is shown,
// and pays a victory's reward only when the menu button is pressed. Show() and GoToMenu() share
// rewardCollected_, which limits the payment to one per showing. Both buttons finish by raising a
// GameManager event; neither hides the panel itself.
GAME_REGISTER_COMPONENT(ResultPanelController)

namespace {
Transform* TransformOf(Component* c) { return c ? &c->transform() : nullptr; }
}  // namespace

void ResultPanelController::Reflect(FieldVisitor& v) {
  InterfacePanel::Reflect(v);
  Visit(v, "playerStorageSO", playerStorageSO);
  Visit(v, "gameStorageSO", gameStorageSO);
  Visit(v, "winContainer", winContainer);
  Visit(v, "loseContainer", loseContainer);
  Visit(v, "restartButton", restartButton);
  Visit(v, "menuButton", menuButton);
  Visit(v, "rewardContainer", rewardContainer);
  Visit(v, "rewardText", rewardText);
}

void ResultPanelController::Awake() { Init(); }

void ResultPanelController::PrepareButtons() {
  WireButton(restartButton.Get(), this, &ResultPanelController::Restart);
  WireButton(menuButton.Get(), this, &ResultPanelController::GoToMenu);
}

void ResultPanelController::Show() {
  PrepareButtons();
  ShowContainer();
  rewardCollected_ = false;
  const PlayerStorage* storage = playerStorageSO.Get();
  // A missing profile counts as a skip, so the panel still opens with a working menu button.
  const LevelResult result = storage ? storage->ConcretePlayer().LastLevelResult : LevelResult::Skip;
  const bool victory = result == LevelResult::Victory;
  const bool defeat = result == LevelResult::Defeat;
  // Any value other than Victory and Defeat shows as a skip: the win content without a reward.
  SetObjectActive(winContainer.Get(), !defeat);
  SetObjectActive(loseContainer.Get(), defeat);
  SetObjectActive(TransformOf(restartButton.Get()), defeat);
  SetObjectActive(TransformOf(menuButton.Get()), true);
  SetObjectActive(rewardContainer.Get(), victory);
  if (victory)
    if (Text* t = rewardText.Get()) {
      const GameStorage* game = gameStorageSO.Get();
      // A plain decimal: the reward line does not use the coin counter's money format.
      t->SetText(std::to_string(game ? game->GameBaseParameters().GetLevelReward() : 0));
    }
}

void ResultPanelController::Restart() {
  PlaySound(SoundType::ButtonClick);
  VibrateClick();
  if (GameManager::LevelPrepareAction.HasHandlers()) GameManager::LevelPrepareAction.Raise();
}

void ResultPanelController::GoToMenu() {
  PlayerStorage* storage = playerStorageSO.Get();
  // The result is read again from the profile at the click, so payment follows its current value
  // and not what Show() displayed.
  if (storage && storage->ConcretePlayer().LastLevelResult == LevelResult::Victory && !rewardCollected_) {
    // Set before the event and the coin change, so a nested or repeated click finds it already
    // true. With a reward of 50, the first click adds 50 and a second adds nothing, though it
    // still requests the mutation room.
    rewardCollected_ = true;
    if (InfoBarController::ShowMoneyAnimationAction.HasHandlers()) InfoBarController::ShowMoneyAnimationAction.Raise();
    const GameStorage* game = gameStorageSO.Get();
    storage->ConcretePlayer().ChangeCoins(game ? game->GameBaseParameters().GetLevelReward() : 0);
  }
  VibrateClick();
  PlaySound(SoundType::ButtonClick);
  if (GameManager::GoToMutationRoomAction.HasHandlers()) GameManager::GoToMutationRoomAction.Raise();
}
