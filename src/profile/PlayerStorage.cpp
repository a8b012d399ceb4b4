// Loading and saving the profile through the preference store.
#include "profile/PlayerStorage.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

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

namespace {
std::string NowUtc() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  char text[32] = "unknown time";
  if (gmtime_r(&now, &utc)) std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}
}  // namespace

std::string PlayerStorage::BrokenSaveKey(int age) const {
  return saveKeyString + "_unreadable" + (age == 0 ? std::string() : "_" + std::to_string(age + 1));
}

std::string PlayerStorage::KeepUnreadable(PrefStore& store, const std::string& text) const {
  const std::string kept = text.substr(0, kMaxKeptBytes);
  // A run that ended before its save meets the same text again: one copy is enough.
  for (int age = 0; age < kKeptOriginals; ++age)
    if (store.HasKey(BrokenSaveKey(age)) && store.GetString(BrokenSaveKey(age)) == kept)
      return "original already kept under \"" + BrokenSaveKey(age) + "\"";

  std::string note;
  const int oldest = kKeptOriginals - 1;
  if (store.HasKey(BrokenSaveKey(oldest)))
    note = "; dropped the oldest kept original (kept " + store.GetString(BrokenSaveTimeKey(oldest), "at an unknown time") +
           ", " + std::to_string(store.GetString(BrokenSaveKey(oldest)).size()) + " bytes)";
  auto move = [&store](const std::string& from, const std::string& to) {
    if (store.HasKey(from)) store.SetString(to, store.GetString(from));
    else if (store.HasKey(to)) store.DeleteKey(to);
  };
  for (int age = oldest; age > 0; --age) {
    move(BrokenSaveKey(age - 1), BrokenSaveKey(age));
    move(BrokenSaveTimeKey(age - 1), BrokenSaveTimeKey(age));
  }
  const std::string time = NowUtc();
  store.SetString(BrokenSaveKey(), kept);
  store.SetString(BrokenSaveTimeKey(), time);
  std::string what = "original kept under \"" + BrokenSaveKey() + "\" at " + time;
  if (kept.size() < text.size())
    what += " (its first " + std::to_string(kMaxKeptBytes) + " of " + std::to_string(text.size()) +
            " bytes: no profile the game writes is that long)";
  return what + note;
}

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
  if (!loaded_) return;
  PrefStore* store = PrefStore::Current();
  if (!store) {
    Log::Write("PROFILE: no preference store, profile not saved under \"%s\"; create the PrefStore before the game runs",
               saveKeyString.c_str());
    return;
  }
  std::string text = PlayerJson::Write(concretePlayer);
  // A pause, a quit and the teardown save the same text in a row: only a new text is worth two lines.
  const bool fresh = text != lastSavedText_;
  const std::string digest = fresh ? Digest(text) : std::string();
  // Logged before the store is called, so a crash inside the write still leaves the line behind.
  if (fresh) Log::Write("PROFILE: saving the profile (digest %s)", digest.c_str());
  store->SetString(saveKeyString, text);
  if (fresh) Log::Write("PROFILE: saved the profile (digest %s)", digest.c_str());
  lastSavedText_ = std::move(text);
}

std::string PlayerStorage::Digest(std::string_view text) {
  // FNV-1a over the text and its terminating zero, as the run's closing digest reads its keys.
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  h *= 1099511628211ull;  // the zero: h ^ 0 is h
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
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
    const std::string kept = store ? KeepUnreadable(*store, text) : std::string("original not kept: no store");
    Log::Write("PROFILE: stored profile under \"%s\" partly unreadable (%s); used new-profile values there, %s",
               saveKeyString.c_str(), problems.c_str(), kept.c_str());
  }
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
