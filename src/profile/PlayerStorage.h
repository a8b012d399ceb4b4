// The profile store: owns the one profile, moves it between memory and the preference store, and pushes
// its settings to the sound and vibration switches.
#pragma once
#include <string>
#include <string_view>

#include "platform/core/Asset.h"
#include "profile/Player.h"

class PrefStore;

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
  // under BrokenSaveKey() (the ones kept before move one key older), and one line logged.
  void LoadPlayer();
  void ApplyPlayerSettings();

  // A profile text's digest as the save lines name it: 16 hex digits, the format of the run's closing
  // "profile digest" line, which it equals for the same text.
  static std::string Digest(std::string_view text);

  // Where the originals of unreadable stored texts are kept so that nothing is lost: age 0 is the newest
  // and keeps the key it always had, older ones are numbered from 2. Each has the UTC time it was kept
  // under BrokenSaveTimeKey. Only the last few are kept, each cut to its first kMaxKeptBytes, so they
  // never crowd the store: a profile the game writes is a few hundred bytes.
  static constexpr int kKeptOriginals = 4;
  static constexpr size_t kMaxKeptBytes = 16 * 1024;
  std::string BrokenSaveKey(int age = 0) const;
  std::string BrokenSaveTimeKey(int age = 0) const { return BrokenSaveKey(age) + "_time"; }
  bool IsLoaded() const { return loaded_; }

  void Reflect(FieldVisitor& v) override;

 private:
  // The profile from a stored text (empty: a new profile); false when part of it had to be repaired,
  // with what in `problems`.
  bool ReplaceFromText(const std::string& text, std::string& problems);
  // Keeps an unreadable original as the newest, moving the others one older; says what it did, for the log.
  std::string KeepUnreadable(PrefStore& store, const std::string& text) const;
  // ConcretePlayer
  Player concretePlayer;
  bool loaded_ = false;  // run-time only
  std::string lastSavedText_;  // run-time only: what SavePlayer last handed to the store
};
