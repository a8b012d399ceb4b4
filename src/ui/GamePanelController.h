// The screen during a level: the joystick (published to the service container) and, for the first 2 s,
// a prepare screen with the current hero's icon.
#pragma once
#include "platform/core/Asset.h"
#include "ui/InterfacePanel.h"

class DependencyContainer;
class PlayerStorage;
class SkinsStorage;
class Joystick;
class Image;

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

  static constexpr float kPrepareSeconds = 2.f;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Show() override;
};
