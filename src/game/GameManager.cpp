// The game flow: start-up, the mutation room, level start and finish, the death delay and the saves.
#include "game/GameManager.h"

#include "game/Metrica.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/routine/RoutineRunner.h"
#include "presentation/SoundManager.h"
#include "profile/PlayerStorage.h"
#include "rewards/RewardCoinsController.h"
#include "ui/UIController.h"

// Drives a run by subscribing to static events and answering them with panels, sounds, analytics
// reports and profile updates. Start raises the game start, which shows the promo panel; once the
// player is loaded, the melody starts and the mutation room opens the main panel. A level start
// stores the time that the level finish later subtracts, and a player's death leads to a delayed
// defeat through the same finish event. The profile store is optional throughout, and it is saved
// on pause, quit and destruction.
GAME_REGISTER_COMPONENT(GameManager)

namespace {

// With no subscriber the request is dropped, not queued for a panel controller that appears later.
void ShowPanelAlone(UIPanelType type) {
  if (UIController::ShowUIPanelAloneAction.HasHandlers()) UIController::ShowUIPanelAloneAction.Raise(type);
}

// The main melody's condition: one object for the run, created on first use.
const SoundCondition& AlwaysTrue() {
  // Static storage keeps the returned reference valid after this call ends.
  static const SoundCondition condition = [] { return true; };
  return condition;
}

// Not bound to the manager and not cancellable: once the player died, the defeat always follows.
Routine DefeatAfterDelay() {
  // Handlers are checked after the wait, not before, because subscribers may have come or gone in
  // the meantime.
  co_await Delay(1000);
  if (GameManager::LevelFinishAction.HasHandlers()) GameManager::LevelFinishAction.Raise(LevelResult::Defeat);
}

}  // namespace

void GameManager::Reflect(FieldVisitor& v) { Visit(v, "playerStorageSO", playerStorageSO); }

void GameManager::OnEnable() {
  LevelStartAction.Add(this, &GameManager::StartLevel);
  LevelFinishAction.Add(this, &GameManager::FinishLevel);
  PlayerLoadedAction.Add(this, &GameManager::PlayerLoaded);
  GameStartAction.Add(this, &GameManager::StartGame);
  PlayerDieAction.Add(this, &GameManager::PlayerDie);
  GoToMutationRoomAction.Add(this, &GameManager::GoToMutationRoom);
}

// Mirrors OnEnable pair by pair. The static events outlive this component, so a subscription added
// there needs its removal here.
void GameManager::OnDisable() {
  LevelStartAction.Remove(this, &GameManager::StartLevel);
  LevelFinishAction.Remove(this, &GameManager::FinishLevel);
  PlayerLoadedAction.Remove(this, &GameManager::PlayerLoaded);
  GameStartAction.Remove(this, &GameManager::StartGame);
  PlayerDieAction.Remove(this, &GameManager::PlayerDie);
  GoToMutationRoomAction.Remove(this, &GameManager::GoToMutationRoom);
}

// Every component subscribed when the scene loaded, before any Start runs.
void GameManager::Start() {
  if (GameStartAction.HasHandlers()) GameStartAction.Raise();
}

void GameManager::OnApplicationPause(bool paused) {
  if (paused) SavePlayer();
}

void GameManager::OnApplicationQuit() { SavePlayer(); }

void GameManager::OnDestroy() { SavePlayer(); }

void GameManager::StartGame() { ShowPanelAlone(UIPanelType::Promo); }

void GameManager::PlayerLoaded() {
  if (SoundManager::PlaySomeSoundContinuous.HasHandlers())
    SoundManager::PlaySomeSoundContinuous.Raise(SoundType::MainMelody, AlwaysTrue());
  // Raised as an event rather than called directly, so other subscribers hear it along with this
  // manager's own handler.
  if (GoToMutationRoomAction.HasHandlers()) GoToMutationRoomAction.Raise();
}

void GameManager::GoToMutationRoom() { ShowPanelAlone(UIPanelType::Main); }

void GameManager::StartLevel() {
  deathReported_ = false;
  startLevelTime = Time::timeAsDouble;
  PlayerStorage* storage = playerStorageSO.Get();
  Metrica::StartLevelEvent(storage ? storage->ConcretePlayer().PlayerCurrentMission() : 0);
  ShowPanelAlone(UIPanelType::Game);
}

void GameManager::FinishLevel(LevelResult _levelResult) {
  // Rewards still flying belong to this level: credited before its result is recorded and saved.
  if (RewardCoinsController::CollectAllRewardsAction.HasHandlers()) RewardCoinsController::CollectAllRewardsAction.Raise();
  PlayerStorage* storage = playerStorageSO.Get();
  // Read before EndLevel raises it, so both reports of one level carry the same number.
  const int mission = storage ? storage->ConcretePlayer().PlayerCurrentMission() : 0;
  // From the double clock: a span of two float readings loses up to a frame's worth after hours of play.
  const int seconds = static_cast<int>(Time::timeAsDouble - startLevelTime);
  Metrica::EndLevelEvent(mission, _levelResult, seconds);
  if (SoundManager::PlaySomeSoundOnce.HasHandlers()) {
    if (_levelResult == LevelResult::Victory) SoundManager::PlaySomeSoundOnce.Raise(SoundType::Win);
    else if (_levelResult == LevelResult::Defeat) SoundManager::PlaySomeSoundOnce.Raise(SoundType::Defeat);
  }
  if (storage) {
    storage->ConcretePlayer().EndLevel(_levelResult);
  } else {
    Log::Write("GAME: GameManager on \"%s\" has no playerStorageSO, level result not recorded; set the field",
               gameObject().name.c_str());
  }
  ShowPanelAlone(UIPanelType::LevelResult);
}

void GameManager::PlayerDie() {
  if (deathReported_) return;
  deathReported_ = true;
  if (RoutineRunner::Current()) StartRoutine(DefeatAfterDelay());
  else Log::Write("GAME: no RoutineRunner, the defeat after the player's death never comes; add the runner to the world");
}

void GameManager::SavePlayer() {
  if (PlayerStorage* storage = playerStorageSO.Get()) storage->SavePlayer();
}
