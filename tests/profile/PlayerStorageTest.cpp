// The profile store: first start, save and reload, saves before loading, and repaired loads.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "presentation/SoundManager.h"
#include "presentation/VibrationController.h"
#include "profile/PlayerJson.h"
#include "profile/PlayerStorage.h"

namespace {

// Runs PlayerStorage against an in-memory preference store. LoadPlayer takes the text under the
// key, builds the profile from it, sets the sound and vibration switches and raises
// PlayerLoadedAction; SavePlayer writes the profile back, but only once a load has happened. Text
// that needs repair is also copied under BrokenSaveKey and logged. The event, the log and the
// switches are global, so the fixture hooks into them and puts them back around each test.
const char* const kKey = "_playerSave";
const char* const kNewProfileText =
    R"({"playerCoins":0,"playerAvailableHeroes":[{"heroType":1,"heroLevel":1,"heroProgress":0}],"currentHero":1,)"
    R"("nextHero":1,"playerCurrentMission":1,"playerAllMission":0,"playerExp":0,"isMusicOn":true,"isSoundOn":true,)"
    R"("isVibrationOn":true})";

class PlayerStorageTest : public ::testing::Test {
 protected:
  PlayerStorageTest() {
    GameManager::PlayerLoadedAction.Add(this, &PlayerStorageTest::OnLoaded);
    logSink = Log::AddSink([this](std::string_view l) { logLines.emplace_back(l); });
    Log::SetQuiet(true);
    // Switches start the other way round, so a test sees the load set them.
    SoundManager::CanPlayMusic = SoundManager::CanPlaySounds = VibrationController::CanVibration = false;
  }
  ~PlayerStorageTest() override {
    GameManager::PlayerLoadedAction.Remove(this, &PlayerStorageTest::OnLoaded);
    Log::RemoveSink(logSink);
    Log::SetQuiet(false);
    SoundManager::CanPlayMusic = SoundManager::CanPlaySounds = VibrationController::CanVibration = true;
  }
  void OnLoaded() {
    ++loadedEvents;
    heroesWhenLoaded = storage.ConcretePlayer().GetPlayerHeroes().size();
    switchesWhenLoaded = {SoundManager::CanPlayMusic, SoundManager::CanPlaySounds, VibrationController::CanVibration};
  }

  MemoryPrefStore prefs;
  PlayerStorage storage;
  int loadedEvents = 0;
  size_t heroesWhenLoaded = 0;
  std::vector<bool> switchesWhenLoaded;  // music, sounds, vibration as the listeners of the load saw them
  std::vector<std::string> logLines;
  int logSink = 0;
};

TEST_F(PlayerStorageTest, FirstStartGivesTheNewProfileAndWritesNothing) {
  // The absent key has to come first, since the second pass stores a text. Both count as a first
  // start and not as a damaged save, so there is no copy under BrokenSaveKey and no log line.
  for (bool storedEmpty : {false, true}) {
    if (storedEmpty) prefs.SetString(kKey, "");
    storage.LoadPlayer();
    EXPECT_EQ(PlayerJson::Write(storage.ConcretePlayer()), kNewProfileText);
    EXPECT_TRUE(SoundManager::CanPlayMusic);
    EXPECT_TRUE(SoundManager::CanPlaySounds);
    EXPECT_TRUE(VibrationController::CanVibration);
    // The "absent" default tells a key that was never written from one that holds empty text.
    EXPECT_EQ(prefs.GetString(kKey, "absent"), storedEmpty ? "" : "absent");
    EXPECT_FALSE(prefs.HasKey(storage.BrokenSaveKey()));
    EXPECT_TRUE(logLines.empty());
  }
  EXPECT_EQ(loadedEvents, 2);
  storage.SavePlayer();
  EXPECT_EQ(prefs.GetString(kKey), kNewProfileText);
}

TEST_F(PlayerStorageTest, FullProfileSavedAndLoadedAgain) {
  storage.LoadPlayer();
  Player& p = storage.ConcretePlayer();
  p.ChangeCoins(750);
  p.SetNextHero(HeroType::Thor);
  // Only the last choice becomes current at StartLevel, so Collos gets the victory point while
  // Thor is merely owned.
  p.SetNextHero(HeroType::Collos);
  p.StartLevel();
  p.EndLevel(LevelResult::Victory);
  p.SetVibrationtatus(false);
  p.EndLevel(LevelResult::Defeat);
  const std::string saved = PlayerJson::Write(p);
  storage.SavePlayer();
  ASSERT_EQ(prefs.GetString(kKey), saved);

  PlayerStorage other;  // a new run: the same asset, fresh in memory
  other.LoadPlayer();
  const Player& q = other.ConcretePlayer();
  EXPECT_EQ(PlayerJson::Write(q), saved);
  EXPECT_EQ(q.PlayerCoins(), 750);
  ASSERT_EQ(q.GetPlayerHeroes().size(), 3u);
  EXPECT_EQ(q.GetPlayerHeroes()[1].GetHeroType(), HeroType::Thor);
  EXPECT_EQ(q.GetPlayerHeroes()[2].GetHeroType(), HeroType::Collos);
  EXPECT_EQ(q.GetPlayerHeroes()[2].GetHeroProgress(), 1);
  EXPECT_EQ(q.GetCurrentHero(), HeroType::Collos);
  EXPECT_EQ(q.LastLevelResult, LevelResult::Victory);
  // The first load had set this switch to true and SetVibrationtatus changes only the profile, so
  // false must come from the second load.
  EXPECT_FALSE(VibrationController::CanVibration);
  EXPECT_TRUE(SoundManager::CanPlayMusic);
  EXPECT_EQ(loadedEvents, 2);
}

// The load's listeners start the main melody, so the profile's switches must be set before they hear of it:
// with music off, not even the first poll's worth of melody may play.
TEST_F(PlayerStorageTest, SwitchesAreSetBeforeTheLoadIsAnnounced) {
  struct Case {
    bool music, sounds, vibration;
  };
  for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, false}}) {
    Player p;
    p.SetMusicStatus(c.music);
    p.SetSoundStatus(c.sounds);
    p.SetVibrationtatus(c.vibration);
    prefs.SetString(kKey, PlayerJson::Write(p));
    // Each switch starts the other way from the profile, so only the load can have set it.
    SoundManager::CanPlayMusic = !c.music;
    SoundManager::CanPlaySounds = !c.sounds;
    VibrationController::CanVibration = !c.vibration;
    switchesWhenLoaded.clear();
    storage.LoadPlayer();
    EXPECT_EQ(switchesWhenLoaded, (std::vector<bool>{c.music, c.sounds, c.vibration}))
        << "music " << c.music << " sounds " << c.sounds << " vibration " << c.vibration;
  }
}

// Before a load the storage holds no profile of the player's; writing it would replace the stored
// 99 coins with a new profile.
TEST_F(PlayerStorageTest, SaveBeforeTheFirstLoadWritesNothing) {
  const std::string stored = R"({"playerCoins":99})";
  prefs.SetString(kKey, stored);
  storage.SavePlayer();
  EXPECT_EQ(prefs.GetString(kKey), stored);
  EXPECT_FALSE(storage.IsLoaded());
}

// The log names each new text by its digest before the store has it and after, so a reader of the log
// after a crash knows what the file can hold; a repeated text is still handed over (a store may retry a
// failed write) but logged no more.
TEST_F(PlayerStorageTest, EachNewTextIsLoggedByItsDigestBeforeAndAfterTheStoreTakesIt) {
  // Records how many log lines there were when each text reached it.
  struct SeenStore : MemoryPrefStore {
    explicit SeenStore(const std::vector<std::string>& log) : log(log) {}
    void SetString(std::string_view key, std::string_view value) override {
      linesAtSet.push_back(log.size());
      MemoryPrefStore::SetString(key, value);
    }
    const std::vector<std::string>& log;
    std::vector<size_t> linesAtSet;
  } store(logLines);
  PlayerStorage s;
  s.SavePlayer();  // before the load: nothing is saved, nothing said
  EXPECT_TRUE(logLines.empty());
  s.LoadPlayer();
  ASSERT_TRUE(logLines.empty());

  std::vector<std::string> digests;
  for (int coins : {0, 0, 5, 5, 0}) {
    s.ConcretePlayer().ChangeCoins(coins - s.ConcretePlayer().PlayerCoins());
    const size_t before = logLines.size();
    s.SavePlayer();
    const std::string text = store.GetString(kKey);
    ASSERT_EQ(text, PlayerJson::Write(s.ConcretePlayer()));
    const std::string d = PlayerStorage::Digest(text);
    EXPECT_EQ(d.size(), 16u);
    EXPECT_EQ(d.find_first_not_of("0123456789abcdef"), std::string::npos) << d;
    ASSERT_EQ(store.linesAtSet.back(), before + (digests.empty() || digests.back() != d ? 1 : 0))
        << "a new text is announced before the store is called";
    if (!digests.empty() && digests.back() == d) {
      EXPECT_EQ(logLines.size(), before) << "a repeated text is logged again";
      continue;
    }
    ASSERT_EQ(logLines.size(), before + 2);
    EXPECT_EQ(logLines[before], "PROFILE: saving the profile (digest " + d + ")");
    EXPECT_EQ(logLines[before + 1], "PROFILE: saved the profile (digest " + d + ")");
    digests.push_back(d);
  }
  EXPECT_EQ(store.linesAtSet.size(), 5u) << "every save reaches the store, repeated or not";
  // Two texts, then the first again: three announced saves, two distinct digests.
  ASSERT_EQ(digests.size(), 3u);
  EXPECT_NE(digests[0], digests[1]);
  EXPECT_EQ(digests[0], digests[2]);
}

// Whatever is stored, the load ends with a usable profile and the game flow goes on.
TEST_F(PlayerStorageTest, UnreadableStoredTextIsRepairedKeptAndLoggedOnce) {
  struct Case {
    const char* text;
    int coins;  // of the repaired profile
  };
  // The coins show how much was rescued: 40 where the text is a readable object, 0 where the whole
  // profile had to be replaced. Hero 77 is dropped, which empties the list and brings Nulk back.
  const Case cases[] = {
      {"not json at all", 0},
      {R"({"playerCoins":40,"playerAvailableHeroes":[{"heroType":1,"heroLevel":1,"heroProgress":0}]})", 40},
      {R"({"playerCoins":40,"playerAvailableHeroes":[{"heroType":77,"heroLevel":1,"heroProgress":0}],"currentHero":1,)"
       R"("nextHero":1,"playerCurrentMission":3,"playerAllMission":0,"playerExp":0,"isMusicOn":true,"isSoundOn":true,)"
       R"("isVibrationOn":true})",
       40},
      {"[]", 0},
  };
  for (const Case& c : cases) {
    MemoryPrefStore store;  // the current store for this case
    store.SetString(kKey, c.text);
    PlayerStorage s;
    logLines.clear();
    // Event counts add up over the cases, so each one is compared with its own starting value.
    const int before = loadedEvents;
    s.LoadPlayer();
    EXPECT_EQ(loadedEvents, before + 1) << c.text;
    EXPECT_EQ(s.ConcretePlayer().PlayerCoins(), c.coins) << c.text;
    ASSERT_FALSE(s.ConcretePlayer().GetPlayerHeroes().empty());
    EXPECT_EQ(store.GetString(s.BrokenSaveKey()), c.text);
    EXPECT_EQ(store.GetString(kKey), c.text) << "nothing is overwritten until the next save";
    // One line per load, however many problems there are: the second case lacks eight members and
    // still logs once.
    ASSERT_EQ(logLines.size(), 1u) << c.text;
    EXPECT_NE(logLines[0].find("PROFILE:"), std::string::npos);
    s.SavePlayer();
    EXPECT_EQ(store.GetString(kKey), PlayerJson::Write(s.ConcretePlayer()));
    // The save replaces the main key with the repaired profile but must leave the copy of the
    // original text alone.
    EXPECT_EQ(store.GetString(s.BrokenSaveKey()), c.text);
  }
}

// Every run that meets a broken profile keeps its original beside the others, newest first, each with the
// time it was kept; the few kept are bounded in number and size, and what falls out is named in the log.
TEST_F(PlayerStorageTest, SeveralUnreadableOriginalsAreKeptWithTheirTimes) {
  const std::string slots[] = {"_playerSave_unreadable", "_playerSave_unreadable_2", "_playerSave_unreadable_3",
                               "_playerSave_unreadable_4"};
  const std::regex utc(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)");
  auto broken = [](int i) { return "broken profile " + std::to_string(i); };
  // One run: the broken text is stored, loaded, repaired and the repair saved.
  auto run = [&](const std::string& text) {
    prefs.SetString(kKey, text);
    PlayerStorage s;
    logLines.clear();
    s.LoadPlayer();
    // The load says what it kept in one line; the save's own lines follow.
    EXPECT_EQ(logLines.size(), 1u);
    const std::string loadLine = logLines.empty() ? std::string() : logLines[0];
    s.SavePlayer();
    return loadLine;
  };

  for (int i = 0; i < 4; ++i) {
    const std::string line = run(broken(i));
    EXPECT_EQ(line.find("dropped"), std::string::npos) << line;
    for (int age = 0; age <= i; ++age) {
      SCOPED_TRACE("after run " + std::to_string(i) + ", slot " + std::to_string(age));
      EXPECT_EQ(prefs.GetString(slots[age]), broken(i - age));
      EXPECT_TRUE(std::regex_match(prefs.GetString(slots[age] + "_time"), utc)) << prefs.GetString(slots[age] + "_time");
    }
  }
  EXPECT_EQ(storage.BrokenSaveKey(), slots[0]) << "the newest keeps the key it always had";

  // A fifth pushes out the oldest, and says so.
  const std::string oldestTime = prefs.GetString(slots[3] + "_time");
  std::string line = run(broken(4));
  EXPECT_NE(line.find("dropped"), std::string::npos) << line;
  EXPECT_NE(line.find(oldestTime), std::string::npos) << line;
  for (int age = 0; age < 4; ++age) EXPECT_EQ(prefs.GetString(slots[age]), broken(4 - age));
  EXPECT_FALSE(prefs.HasKey("_playerSave_unreadable_5"));

  // The same text met again (a run that ended before its save) is kept once.
  prefs.SetString(kKey, broken(4));
  {
    PlayerStorage s;
    logLines.clear();
    s.LoadPlayer();
  }
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("already kept"), std::string::npos) << logLines[0];
  for (int age = 0; age < 4; ++age) EXPECT_EQ(prefs.GetString(slots[age]), broken(4 - age));

  // A text far longer than any profile is kept as its beginning, so the kept few stay small.
  const std::string huge = "{" + std::string(PlayerStorage::kMaxKeptBytes * 3, 'x');
  line = run(huge);
  EXPECT_EQ(prefs.GetString(slots[0]), huge.substr(0, PlayerStorage::kMaxKeptBytes));
  EXPECT_NE(line.find("first " + std::to_string(PlayerStorage::kMaxKeptBytes)), std::string::npos) << line;
  size_t keptBytes = 0;
  for (const auto& [key, value] : prefs.values())
    if (key != kKey) keptBytes += value.size();
  EXPECT_LE(keptBytes, PlayerStorage::kKeptOriginals * (PlayerStorage::kMaxKeptBytes + 64));
}

}  // namespace
