// The crafted profile of a balance run, read back by the game's own reader and stored as the game keeps it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "../../tools/balance/RunProfile.h"
#include "platform/prefs/FilePrefStore.h"
#include "profile/PlayerJson.h"

namespace {

TEST(RunProfile, EveryHeroIsCurrentNextAndOwnedAtTheAskedMission) {
  for (int hero = 1; hero <= 8; ++hero)
    for (int mission : {1, 6, 20}) {
      std::string why;
      const std::string text = RunProfileText(hero, mission, why);
      // An empty text is how a refusal is reported, with the reason in why.
      ASSERT_FALSE(text.empty()) << why;
      const PlayerReadResult r = PlayerJson::Read(text);
      EXPECT_TRUE(r.complete) << r.problems;
      EXPECT_EQ(static_cast<int>(r.player.GetCurrentHero()), hero);
      EXPECT_EQ(static_cast<int>(r.player.GetNextHero()), hero);
      EXPECT_EQ(r.player.PlayerCurrentMission(), mission);
      // The count of all missions runs one behind the current one: 0 at mission 1, 19 at mission
      // 20.
      EXPECT_EQ(r.player.PlayerAllMission(), mission - 1);
      // Must stop the test on null, as the next line follows the pointer.
      ASSERT_NE(r.player.FindHero(static_cast<HeroType>(hero)), nullptr);
      EXPECT_EQ(r.player.FindHero(static_cast<HeroType>(hero))->GetHeroLevel(), 1);
      EXPECT_NE(r.player.FindHero(HeroType::Nulk), nullptr) << "the starting hero stays owned";
      // Hero 1 is the starting hero, so it is owned alone; any other hero comes in addition to it.
      EXPECT_EQ(r.player.GetPlayerHeroes().size(), hero == 1 ? 1u : 2u);
      EXPECT_EQ(r.player.PlayerCoins(), 0);
    }
  // Heroes 0 and 9 lie just outside 1 to 8, and mission 0 just below the first. Naming std::pair
  // once gives the whole list its type.
  for (auto [hero, mission] : {std::pair{0, 1}, {9, 1}, {1, 0}, {-1, 5}}) {
    std::string why;
    EXPECT_TRUE(RunProfileText(hero, mission, why).empty());
    EXPECT_FALSE(why.empty());
  }
}

TEST(RunProfile, StoredWhereTheGameLoadsItReplacingAnOldProfile) {
  const std::string dir = std::string(::testing::TempDir()) + "balance_profile_" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    // The inner block closes the stream, so the old file is fully on disk before the profile is
    // written.
    std::ofstream old(dir + "/prefs.json");
    old << "{\"_playerSave\": \"{}\", \"other\": \"kept\"}";
  }
  std::string why;
  ASSERT_TRUE(WriteRunProfile(dir, 4, 12, why)) << why;

  std::ifstream in(dir + "/prefs.json");
  std::stringstream ss;
  ss << in.rdbuf();
  // With false as the last argument broken JSON gives a discarded value instead of an exception,
  // and the check below then prints the file's text.
  const auto prefs = nlohmann::json::parse(ss.str(), nullptr, false);
  ASSERT_TRUE(prefs.is_object()) << ss.str();
  // prefs is const, where reading an absent key with [] is undefined, so its presence is checked
  // first.
  ASSERT_TRUE(prefs.contains(kProfilePrefKey));
  // The profile is kept as a string that itself holds JSON, hence the second parse.
  const PlayerReadResult r = PlayerJson::Read(prefs[kProfilePrefKey].get<std::string>());
  EXPECT_EQ(static_cast<int>(r.player.GetCurrentHero()), 4);
  EXPECT_EQ(r.player.PlayerCurrentMission(), 12);

  FilePrefStore store(dir);
  EXPECT_EQ(store.loadedFrom(), FilePrefStore::Source::File);
  EXPECT_EQ(store.GetString(kProfilePrefKey), prefs[kProfilePrefKey].get<std::string>());
}

TEST(RunProfile, AFolderThatCannotBeWrittenIsReported) {
  std::string why;
  // /proc takes no new folders even from root, so this fails whichever user runs the tests.
  EXPECT_FALSE(WriteRunProfile("/proc/balance_profile_test", 2, 1, why));
  EXPECT_NE(why.find("/proc/balance_profile_test"), std::string::npos) << why;
}

}  // namespace
