// The screen after a level: victory or defeat content, the level reward, restart after a defeat and the
// menu button that collects the reward and goes back to the mutation room.
#pragma once
#include "platform/core/Asset.h"
#include "ui/InterfacePanel.h"

class PlayerStorage;
class GameStorage;
class Button;
class Text;

class ResultPanelController : public InterfacePanel {
  GAME_COMPONENT(ResultPanelController)

 public:
  ResultPanelController() : InterfacePanel(::UIPanelType::LevelResult) {}

  AssetRef<PlayerStorage> playerStorageSO;
  AssetRef<GameStorage> gameStorageSO;
  Ref<Transform> winContainer;
  Ref<Transform> loseContainer;
  Ref<Button> restartButton;
  Ref<Button> menuButton;
  Ref<Transform> rewardContainer;
  Ref<Text> rewardText;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Show() override;

  void PrepareButtons();
  void Restart();
  void GoToMenu();

 private:
  // Set when the reward of the result on screen has been credited; each Show() clears it, so one
  // victory pays once however often the button is pressed before the panel goes.
  bool rewardCollected_ = false;
};
