// The profile store: owns the one profile, moves it between memory and the preference store, and pushes
// its settings to the sound and vibration switches.
#pragma once
#include <string>
#include <string_view>

#include "platform/core/Asset.h"
#include "profile/Player.h"

class PlayerStorage : public DataAsset {
  GAME_DATA_ASSET(PlayerStorage)

 public:
  // Basic
  std::string saveKeyString = "_playerSave";

  // The profile in memory, replaced as a whole by LoadPlayer: read it through here every time.
  Player& ConcretePlayer() { return concretePlayer; }
  const Player& ConcretePlayer() const { return concretePlayer; }

  // Writes the profile text under saveKeyString. Before the first LoadPlayer of the run the profile is
  // only a placeholder, so nothing is written and the stored profile survives.
  // Each text that differs from the one handed to the store before is logged by its Digest() twice:
  // "PROFILE: saving the profile (digest D)" just before the store is given it, and "PROFILE: saved the
  // profile (digest D)" once the store has returned (a store that could not write logs so in between).
  // After a crash the log thus names every text the file can hold: the last one saved, or one whose
  // save had begun.
  void SavePlayer();
  // Reads the stored profile (a new one when nothing is stored), applies its settings and raises
  // GameManager::PlayerLoadedAction. A text that cannot be read in full is repaired, its original kept
  // under BrokenSaveKey(), and one line logged.
  void LoadPlayer();
  void ApplyPlayerSettings();

  // A profile text's digest as the save lines name it: 16 hex digits, the format of the run's closing
  // "profile digest" line, which it equals for the same text.
  static std::string Digest(std::string_view text);

  // Where an unreadable stored text is kept so that nothing is lost.
  std::string BrokenSaveKey() const { return saveKeyString + "_unreadable"; }
  bool IsLoaded() const { return loaded_; }

  void Reflect(FieldVisitor& v) override;

 private:
  // The profile from a stored text (empty: a new profile); false when part of it had to be repaired,
  // with what in `problems`.
  bool ReplaceFromText(const std::string& text, std::string& problems);
  // ConcretePlayer
  Player concretePlayer;
  bool loaded_ = false;  // run-time only
  std::string lastSavedText_;  // run-time only: what SavePlayer last handed to the store
};
