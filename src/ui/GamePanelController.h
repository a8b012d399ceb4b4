// The screen during a level: the joystick (published to the service container), for the first 2 s a
// prepare screen with the current hero's icon, the level number with the room reached, and on the first
// level a hint on the controls until the hero first moves.
#pragma once
#include <string>

#include "platform/core/Asset.h"
#include "ui/InterfacePanel.h"

class DependencyContainer;
class PlayerStorage;
class SkinsStorage;
class Joystick;
class Image;
class Text;

class GamePanelController : public InterfacePanel {
  GAME_COMPONENT(GamePanelController)

 public:
  GamePanelController() : InterfacePanel(::UIPanelType::Game) {}

  AssetRef<DependencyContainer> dependencyContainerSO;
  AssetRef<PlayerStorage> playerStorageSO;
  AssetRef<SkinsStorage> skinsStorageSO;
  Ref<Joystick> joystick;
  Ref<Transform> prepareScreen;  // its starting scale is the scene's; it grows to 1 while shown
  Ref<Image> heroIcon;
  Ref<Text> levelText;       // "Level 4 · Room 2/3"
  Ref<Transform> moveHint;   // shown on the first level until the joystick first moves the hero

  static constexpr float kPrepareSeconds = 2.f;
  static constexpr float kHintFadeSeconds = 0.25f;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Show() override;
  void Update() override;

  // The status line for a level and a room of the level's regular rooms; rooms 0 leaves the room out.
  // Writes into `out` without allocating when it has room for the line.
  static void FormatLevelLine(std::string& out, int level, int room, int rooms);

 private:
  void RefreshLevelLine();
  void HideMoveHint();

  std::string line_;            // the status line now shown; reserved once, rewritten in place
  int shownLevel_ = -1, shownRoom_ = -1, shownRooms_ = -1;
  bool hintOn_ = false;
  bool everMoved_ = false;  // a player who has moved once, in any try of the first level, knows how
};
