// The level layout generator: on level preparation it clears the old chain of rooms, colours the world,
// lays out a new chain by walking a builder marker from room to room, and one frame later starts the level
// with the first regular room active. It also answers the player's question "where to go next".
#pragma once
#include <vector>

#include "game/GameTypes.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/routine/RoutineRunner.h"

class PlatformsStorage;
class PlayerStorage;
class DependencyContainer;
class Material;
class PlatformController;
class Target;
struct Platform;

class WorldGenerator : public Component {
  GAME_COMPONENT(WorldGenerator)

 public:
  // World difficulty of the level being played; set for every level and kept until the next one.
  static WorldDifficult GetWorldDifficult() { return worldDifficult_; }
  static void SetWorldDifficult(WorldDifficult d) { worldDifficult_ = d; }

  // ---- editor fields ----
  AssetRef<PlatformsStorage> platformsStorageSO;
  AssetRef<PlayerStorage> playerStorageSO;
  AssetRef<DependencyContainer> dependencyContainerSO;
  // A direct child of this object, which stays unrotated and unscaled, so the builder's local height
  // is its height above the start room.
  Ref<Transform> builder;
  float verticalStep = 2.f;
  float transitionLength = 10.f;
  AssetRef<Material> fogMaterial, floorMaterial, bridgeMaterial, startMaterial, finishMaterial, wallMaterial,
      columnMaterial;

  // ---- run time ----
  Direction currentDirection = Direction::Forward;
  VerticalDirection verticalDirection = VerticalDirection::Forward;
  // The rooms of the current level in chain order: start room first, finish room last.
  std::vector<Ref<PlatformController>> platforms;
  // Catalogue entries (they live as long as the catalogue): the room placed last and the one before it.
  const Platform* currentPlatform = nullptr;
  const Platform* prevPlatform = nullptr;
  int activePlatformNumber = 1;
  int regularPlatformsCount = 1;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Starts the level routine and returns at once.
  void PrepareLevel();
  void ColoriseWorld();
  void InitWorld();
  void ClearWorld();
  void PlacePlatform(PlatformType _platformType);
  void CorrectDirection();
  void ActivateNextPlatform();
  // The active room's current target, asked by the player every frame; null when there is none.
  Target* GetTarget();

  // True from PrepareLevel until the level routine has raised LevelStartAction.
  bool IsPreparingLevel() const;

 private:
  Routine LevelRoutine();
  PlatformController* PlatformAt(int index) const;

  static inline WorldDifficult worldDifficult_ = WorldDifficult::Easy;
  RoutineHandle levelRoutine_;
};
