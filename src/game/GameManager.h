// The game-flow controller: owns the static events of a run and turns them into panels, sounds, reports
// and profile updates.
#pragma once
#include "game/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class PlayerStorage;

class GameManager : public Component {
  GAME_COMPONENT(GameManager)

 public:
  // The events of a run, in declaration order. Raisers check HasHandlers() first.
  static inline Event<> GameStartAction{"GameManager.GameStartAction"};
  static inline Event<> PlayerLoadedAction{"GameManager.PlayerLoadedAction"};
  static inline Event<> StartMutationAction{"GameManager.StartMutationAction"};
  static inline Event<> FinishMutationAction{"GameManager.FinishMutationAction"};
  static inline Event<> GoToMutationRoomAction{"GameManager.GoToMutationRoomAction"};
  static inline Event<> LevelPrepareAction{"GameManager.LevelPrepareAction"};
  static inline Event<> LevelStartAction{"GameManager.LevelStartAction"};
  static inline Event<> PlayerDieAction{"GameManager.PlayerDieAction"};
  static inline Event<> FatalError{"GameManager.FatalError"};
  static inline Event<LevelResult> LevelFinishAction{"GameManager.LevelFinishAction"};

  void Reflect(FieldVisitor& v) override;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  // Editor reference to the profile store; the current profile is its ConcretePlayer.
  AssetRef<PlayerStorage> playerStorageSO;
  // Engine time at which the running level started, read off the double clock.
  double startLevelTime = 0.0;

 private:
  void StartLevel();
  void FinishLevel(LevelResult _levelResult);
  void PlayerLoaded();
  void StartGame();
  void PlayerDie();
  void GoToMutationRoom();
  void SavePlayer();

  // A death already reported since the last level start: its defeat is on the way, and a further report
  // (a hit on a hero that is already dead) must not schedule a second one into the level that follows.
  bool deathReported_ = false;
};
