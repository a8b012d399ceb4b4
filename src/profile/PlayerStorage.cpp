// Loading and saving the profile through the preference store.
#include "profile/PlayerStorage.h"

#include "game/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"
#include "presentation/SoundManager.h"
#include "presentation/VibrationController.h"
#include "profile/PlayerJson.h"

// Keeps the live profile and carries it as text to and from the preference store. LoadPlayer
// fetches the text, has ReplaceFromText turn it into a profile, sets the sound and vibration
// switches and then announces the load. SavePlayer writes only once loaded_ is set.
GAME_REGISTER_DATA_ASSET(PlayerStorage)

bool PlayerStorage::ReplaceFromText(const std::string& text, std::string& problems) {
  // No stored text means a new player, so the public constructor is used and its starting hero is
  // announced; PlayerJson::Read announces none.
  if (text.empty()) {
    concretePlayer = Player();
    return true;
  }
  PlayerReadResult read = PlayerJson::Read(text);
  // Replaces the hero list as well, so pointers obtained earlier from FindHero must not be used
  // afterwards.
  concretePlayer = std::move(read.player);
  problems = std::move(read.problems);
  return read.complete;
}

void PlayerStorage::SavePlayer() {
  // A save before loading would overwrite the stored profile with one that never came from it.
  if (!loaded_) return;
  PrefStore* store = PrefStore::Current();
  if (!store) {
    Log::Write("PROFILE: no preference store, profile not saved under \"%s\"; create the PrefStore before the game runs",
               saveKeyString.c_str());
    return;
  }
  store->SetString(saveKeyString, PlayerJson::Write(concretePlayer));
}

void PlayerStorage::LoadPlayer() {
  PrefStore* store = PrefStore::Current();
  std::string text;
  if (store) text = store->GetString(saveKeyString, "");
  else Log::Write("PROFILE: no preference store, playing a new profile; create the PrefStore before the game runs");
  std::string problems;
  if (!ReplaceFromText(text, problems)) {
    // The original stays readable by hand under a second key; the repaired profile replaces it at the
    // next save.
    if (store) store->SetString(BrokenSaveKey(), text);
    Log::Write("PROFILE: stored profile under \"%s\" partly unreadable (%s); used new-profile values there, "
               "original kept under \"%s\"",
               saveKeyString.c_str(), problems.c_str(), BrokenSaveKey().c_str());
  }
  // Set before the event below, so a subscriber may already save. A missing store also counts as
  // loaded.
  loaded_ = true;
  ApplyPlayerSettings();
  if (GameManager::PlayerLoadedAction.HasHandlers()) GameManager::PlayerLoadedAction.Raise();
}

// The switches are copies: after a setting changes in the profile, this must run again for it to
// take effect.
void PlayerStorage::ApplyPlayerSettings() {
  SoundManager::CanPlayMusic = concretePlayer.IsMusicOn();
  SoundManager::CanPlaySounds = concretePlayer.IsSoundOn();
  VibrationController::CanVibration = concretePlayer.IsVibrationOn();
}

void PlayerStorage::Reflect(FieldVisitor& v) {
  Visit(v, "saveKeyString", saveKeyString);
  Visit(v, "concretePlayer", concretePlayer);
}
