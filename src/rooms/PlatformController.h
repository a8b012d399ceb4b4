// One room: configured once by the level generator, then led through its stages from activation through
// battle to exit by its trigger volumes and by the enemies' deaths.
#pragma once
#include <vector>

#include "game/GameTypes.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "rooms/IPlatformEnemy.h"
#include "rooms/Target.h"

class DependencyContainer;

class PlatformController : public Component {
  GAME_COMPONENT(PlatformController)

 public:
  // Raised when the player walks out through the exit; the generator activates the next room.
  static inline Event<> ComplitePlatformAction{"PlatformController.ComplitePlatformAction"};
  // Raised when the player reaches the lock point and the battle starts.
  static inline Event<> StartBattleAction{"PlatformController.StartBattleAction"};
  // Raised when the last enemy of the active room is down.
  static inline Event<> CompliteBattleAction{"PlatformController.CompliteBattleAction"};

  // One of the room's enemies: the component (weak, for its position and lifetime) and its room-facing side.
  struct EnemyEntry {
    Ref<Component> enemy;
    IPlatformEnemy* controller = nullptr;
  };

  // ---- editor fields (on the room template) ----
  AssetRef<DependencyContainer> dependencyContainer;
  PlatformType platformType = PlatformType::None;
  Ref<Transform> forwardTransition, leftTransition, rightTransition;
  Ref<Transform> forwardExit, leftExit, rightExit;
  Ref<Transform> forwardWalls, leftWalls, rightWalls;
  Ref<Transform> dorIn;  // active means closed
  Ref<Transform> dorForward, dorLeft, dorRight;
  Ref<Transform> platformCloser;
  Ref<Transform> activatorArea;
  float angleOfRotation = 11.f;
  float verticalStep = 1.f;
  Ref<Transform> enemiesContainer;

  // ---- run time ----
  std::vector<EnemyEntry> enemies;
  std::vector<EnemyEntry> liveEnemies;
  EnemyEntry nearEnemy;
  bool isActive = false;
  bool isClosed = false;
  Direction platformDirection = Direction::None;
  Target currentTarget;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Generator: once after creating a regular room; hides the bridge, walls and door of the unused sides.
  void ConfigPlatform(Direction _direction);
  // Generator: once, when the next room is placed; lifts or lowers and tilts all three bridges.
  void ConfigTransition(VerticalDirection _verticalDirection);
  void SetActivePlatform();
  // Triggers.
  void OpenPlatform();
  void ClosePlatform();
  void CloseDoor();
  void ExitPlatform();
  // Runs on every enemy death; ends this room's battle when it is running and no enemy is left.
  void ComplitPlatform();
  // While the battle runs, the nearest living enemy (or null when none is left); otherwise the waypoint.
  Target* GetNearTarget();
  Target* GetNearEnemy();

  PlatformType GetPlatformType() const { return platformType; }

 private:
  Transform* ExitOf(Direction d) const;
  Transform* DoorOf(Direction d) const;
  // The player character's position for distance measurements; false when there is no player.
  bool PlayerPosition(glm::vec3& out) const;
  void SubscribeEnemyDeath(bool subscribe);
};
