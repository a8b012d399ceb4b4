// The profile store: owns the one profile, moves it between memory and the preference store, and pushes
// its settings to the sound and vibration switches.
#pragma once
#include <string>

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
  void SavePlayer();
  // Reads the stored profile (a new one when nothing is stored), applies its settings and raises
  // GameManager::PlayerLoadedAction. A text that cannot be read in full is repaired, its original kept
  // under BrokenSaveKey(), and one line logged.
  void LoadPlayer();
  void ApplyPlayerSettings();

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
};
