// The game binary on a data folder whose store file is damaged or is not a file at all: the game plays,
// saves, and the damaged file is still in the folder byte for byte; where the profile in it is whole,
// the run goes on from it. An asset file replaced by a FIFO stops the start with a message, not a hang.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/GameProcess.h"
#include "support/ContentCopy.h"

namespace {
std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool SomeFileHolds(const std::string& dir, const std::string& bytes) {
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file() && ReadBytes(e.path()) == bytes) return true;
  return false;
}

// A run that waits on something is stopped, and fails the exit-code check with 124.
const char* const kTimeLimit = "timeout 120";

// A profile well past the first level, so a run that went on from it is told from a fresh one.
const std::string kProfile =
    R"({"playerCoins":750,"playerAvailableHeroes":[{"heroType":1,"heroLevel":3,"heroProgress":0}],"currentHero":1,)"
    R"("nextHero":1,"playerCurrentMission":7,"playerAllMission":6,"playerExp":0,"isMusicOn":true,"isSoundOn":true,)"
    R"("isVibrationOn":true})";

std::string StoreWith(const std::string& other) {
  return "{\n \"_playerSave\": " + nlohmann::json(kProfile).dump() + ",\n " + other + "\n}\n";
}
}  // namespace

TEST(DamagedStoreRun, TheGamePlaysAndTheDamagedFileIsKept) {
  if (!ShippedSceneExists()) GTEST_SKIP() << "needs assets/scenes/Main.json";
  struct Case {
    const char* what;
    std::string bytes;   // written as prefs.json; empty: a FIFO is made there instead
    bool profileWhole;   // the run goes on from the stored profile
  };
  const std::string whole = StoreWith(R"("volume": "0.5")");
  const Case cases[] = {
      {"truncated after the profile", whole.substr(0, whole.find("0.5")), true},
      {"truncated inside the profile", whole.substr(0, 60), false},
      {"over 1 MiB", StoreWith("\"pad\": \"" + std::string(size_t(1) << 20, 'x') + "\""), false},
      {"one foreign value", StoreWith(R"("volume": 5)"), true},
      {"a bad UTF-8 byte in another key", StoreWith("\"k\xff\": \"v\""), true},
      {"a lone surrogate in another key", StoreWith(R"("\ud800": "v")"), true},
      {"the profile as an object", "{\"_playerSave\": " + kProfile + "}", false},
      {"a FIFO", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = FreshDataDir("damaged_store");
    const std::string file = dir + "/prefs.json";
    if (c.bytes.empty()) ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    else std::ofstream(file, std::ios::binary) << c.bytes;
    const GameRun r = RunGameBinary({"--simulate", "--autoplay", "--levels", "1", "--seed", "3", "--data-dir", dir}, kTimeLimit);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.Has("summary: 1 level(s) finished")) << r.output;
    EXPECT_TRUE(r.Has("PREFS: " + file + " refused (")) << r.output;
    // The damaged file is kept as it was, and the run's save landed beside it.
    if (c.bytes.empty()) {
      bool fifoKept = false;
      for (const auto& e : std::filesystem::directory_iterator(dir)) fifoKept |= e.is_fifo();
      EXPECT_TRUE(fifoKept);
    } else {
      EXPECT_TRUE(SomeFileHolds(dir, c.bytes)) << "the damaged store file is in no file of " << dir;
    }
    const auto prefs = nlohmann::json::parse(ReadBytes(file), nullptr, false);
    ASSERT_TRUE(prefs.is_object() && prefs.contains("_playerSave")) << "no save in " << file;
    const auto saved = nlohmann::json::parse(prefs["_playerSave"].get<std::string>(), nullptr, false);
    ASSERT_TRUE(saved.is_object());
    // A profile that was whole is played on: the mission never goes back and the level stays.
    if (c.profileWhole) {
      EXPECT_GE(saved.value("playerCurrentMission", 0), 7) << saved.dump();
      EXPECT_GE(saved["playerAvailableHeroes"][0].value("heroLevel", 0), 3) << saved.dump();
    } else {
      EXPECT_LE(saved.value("playerCurrentMission", 0), 2) << saved.dump();
    }
  }
}

TEST(DamagedStoreRun, AFifoInPlaceOfAnAssetStopsTheStartWithAMessage) {
  if (!ShippedSceneExists()) GTEST_SKIP() << "needs assets/scenes/Main.json";
  ContentCopy copy;
  // Written as a real copy first, so the folder on the way is real and the FIFO replaces the copy,
  // never the shipped file the copy's links lead to.
  copy.Change("data/SkinsStorage.json", [](nlohmann::ordered_json&) {});
  const std::string file = copy.root() + "/data/SkinsStorage.json";
  ASSERT_FALSE(std::filesystem::is_symlink(copy.root() + "/data"));
  ASSERT_FALSE(std::filesystem::is_symlink(file));
  ASSERT_TRUE(std::filesystem::remove(file));
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  const std::string dir = FreshDataDir("fifo_asset");
  const GameRun r = RunGameBinary({"--simulate", "--autoplay", "--levels", "1", "--data-dir", dir, "--assets", copy.root()},
                                  kTimeLimit);
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_TRUE(r.Has("ASSETS: data/SkinsStorage.json: file is a FIFO, not a regular file")) << r.output;
}
