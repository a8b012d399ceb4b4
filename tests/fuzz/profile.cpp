// Fuzzes the profile's load path: any stored bytes must give a usable profile and one PlayerLoadedAction.
//
// Every input is read twice through the real store: once as the profile text held under the save key
// (what PlayerStorage sees from any store), once as the whole preference file on disk (the file store's
// own reader, then the profile reader on whatever it kept). Both must end in the same kind of profile,
// and a store file that is refused must still be in the folder, byte for byte, after the save.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/prefs/FilePrefStore.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "profile/PlayerJson.h"
#include "profile/PlayerStorage.h"

namespace {

int loadedEvents = 0;
void OnLoaded(void*) { ++loadedEvents; }

bool IsHero(HeroType t) { return t >= HeroType::Nulk && t <= HeroType::Jager; }

// What "usable" means for the rest of the game: real heroes, each once, levels from 1, progress from 0.
void CheckUsable(const Player& p, std::string_view input) {
  const auto& heroes = p.GetPlayerHeroes();
  FUZZ_CHECK(!heroes.empty(), "no hero owned");
  FUZZ_CHECK(heroes.size() <= Player::kHeroCapacity, "%zu heroes", heroes.size());
  for (size_t i = 0; i < heroes.size(); ++i) {
    const PlayerHero& h = heroes[i];
    FUZZ_CHECK(IsHero(h.GetHeroType()), "hero %zu has type %d", i, static_cast<int>(h.GetHeroType()));
    FUZZ_CHECK(h.GetHeroLevel() >= 1, "hero %zu at level %d", i, h.GetHeroLevel());
    FUZZ_CHECK(h.GetHeroProgress() >= 0, "hero %zu with progress %d", i, h.GetHeroProgress());
    for (size_t j = 0; j < i; ++j)
      FUZZ_CHECK(heroes[j].GetHeroType() != h.GetHeroType(), "hero type %d owned twice",
                 static_cast<int>(h.GetHeroType()));
  }
  // The hero played now and next need not be owned (a victory with an unowned hero owns it first), but
  // each is a real hero or none.
  for (HeroType t : {p.GetCurrentHero(), p.GetNextHero()})
    FUZZ_CHECK(t == HeroType::None || IsHero(t), "current or next hero %d", static_cast<int>(t));
  FUZZ_CHECK(p.PlayerCurrentMission() >= 1, "mission %d", p.PlayerCurrentMission());
  FUZZ_CHECK(p.PlayerAllMission() >= 0, "all missions %d", p.PlayerAllMission());

  // What is loaded is what is saved next: it must read back whole and unchanged.
  const std::string written = PlayerJson::Write(p);
  PlayerReadResult again = PlayerJson::Read(written);
  FUZZ_CHECK(again.complete, "the loaded profile does not read back whole: %s", again.problems.c_str());
  FUZZ_CHECK(PlayerJson::Write(again.player) == written, "the loaded profile changes on a round trip");
  (void)input;
}

// One load through the storage asset from whatever the current store holds.
void LoadOnce(PrefStore& store, std::string_view input) {
  PlayerStorage storage;
  const std::string stored = store.GetString(storage.saveKeyString, "");
  const bool hadBroken = store.HasKey(storage.BrokenSaveKey());
  const std::string brokenBefore = store.GetString(storage.BrokenSaveKey(), "");
  loadedEvents = 0;
  storage.LoadPlayer();
  FUZZ_CHECK(loadedEvents == 1, "PlayerLoadedAction raised %d times", loadedEvents);
  FUZZ_CHECK(storage.IsLoaded(), "not marked loaded");
  CheckUsable(storage.ConcretePlayer(), input);

  // Loading never changes the stored text; a repaired load keeps it, as it was (up to the bound on a
  // kept copy, far past any profile the game writes), under a second key.
  FUZZ_CHECK(store.GetString(storage.saveKeyString, "") == stored, "the load changed the stored profile");
  const std::string brokenAfter = store.GetString(storage.BrokenSaveKey(), "");
  if (!hadBroken || brokenAfter != brokenBefore)
    FUZZ_CHECK(!store.HasKey(storage.BrokenSaveKey()) || brokenAfter == stored.substr(0, PlayerStorage::kMaxKeptBytes),
               "the unreadable original was not kept as is");

  storage.SavePlayer();
  PlayerReadResult saved = PlayerJson::Read(store.GetString(storage.saveKeyString, ""));
  FUZZ_CHECK(saved.complete, "the saved profile does not read back whole: %s", saved.problems.c_str());
  FUZZ_CHECK(PlayerJson::Write(saved.player) == PlayerJson::Write(storage.ConcretePlayer()),
             "the saved profile is not the loaded one");
}

bool SomeFileHolds(const std::string& dir, std::string_view bytes) {
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (!e.is_regular_file() || e.file_size() != bytes.size()) continue;
    std::ifstream f(e.path(), std::ios::binary);
    std::string text(bytes.size(), '\0');
    f.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (text == bytes) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetQuiet(true);
  GameManager::PlayerLoadedAction.Add(nullptr, &OnLoaded);
  FuzzScratchFolder("fuzz-profile");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // The bytes as the profile text under the save key.
  {
    MemoryPrefStore store;
    store.SetString("_playerSave", input);
    LoadOnce(store, input);
  }

  // The bytes as the preference file itself (no backup: the reader must stand on its own).
  {
    const std::string& dir = FuzzScratchFolder("fuzz-profile");
    bool refused = false;
    std::filesystem::remove(dir + "/prefs.json.bak");
    {
      std::ofstream f(dir + "/prefs.json", std::ios::binary | std::ios::trunc);
      f.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    {
      FilePrefStore store(dir);
      FUZZ_CHECK(store.loadedFrom() != FilePrefStore::Source::Backup, "read a backup that does not exist");
      refused = store.loadedFrom() != FilePrefStore::Source::File;
      LoadOnce(store, input);
    }
    // A refused file is never lost: after the store opened and saved, its bytes are still in some
    // file of the folder. (A file read whole is kept as values, and its bytes as the backup only
    // until the second write.)
    if (refused) {
      FUZZ_CHECK(SomeFileHolds(dir, input), "the refused store file is in no file of the folder");
      size_t kept = 0;
      for (const auto& e : std::filesystem::directory_iterator(dir))
        kept += e.path().filename().string().rfind("prefs.json.refused-", 0) == 0;
      FUZZ_CHECK(kept <= FilePrefStore::kKeptRefused, "%zu refused files kept", kept);
    }
  }
  return 0;
}
