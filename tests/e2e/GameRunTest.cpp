// The whole game as a player meets it: the bot plays through the real screens in a child process,
// the platform stops it (pause, then quit), and a new process goes on from the same profile.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "e2e/GameProcess.h"

namespace {
// The stored profile text, read from the preference store's file as a new process would.
nlohmann::json StoredProfile(const std::string& dataDir) {
  std::ifstream in(dataDir + "/prefs.json");
  std::stringstream ss;
  ss << in.rdbuf();
  const auto prefs = nlohmann::json::parse(ss.str(), nullptr, false);
  if (prefs.is_discarded() || !prefs.contains("_playerSave")) return {};
  return nlohmann::json::parse(prefs["_playerSave"].get<std::string>(), nullptr, false);
}

int Count(const GameRun& r, const char* what) {
  const std::string line = r.Line("level(s) finished: ");
  int v = 0, d = 0, s = 0;
  std::sscanf(line.c_str(), "%d victories, %d defeats, %d stuck", &v, &d, &s);
  return std::string(what) == "victories" ? v : std::string(what) == "defeats" ? d : s;
}
}  // namespace

class GameRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ShippedSceneExists()) GTEST_SKIP() << "needs assets/scenes/Main.json";
  }
};

TEST_F(GameRunTest, AFreshProfilePlaysLevelsAndTheNextProcessGoesOnFromTheSavedProfile) {
  const std::string dir = FreshDataDir("fresh");
  GameRun first = RunGameBinary({"--simulate", "--autoplay", "--levels", "2", "--seed", "11", "--data-dir", dir});
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_TRUE(first.Has("summary: 2 level(s) finished")) << first.output;
  EXPECT_EQ(Count(first, "stuck"), 0) << first.output;
  const nlohmann::json saved = StoredProfile(dir);
  ASSERT_TRUE(saved.is_object()) << "no profile stored in " << dir;
  // Each victory advances the mission by one from the first.
  EXPECT_EQ(saved.value("playerCurrentMission", 0), 1 + Count(first, "victories")) << saved.dump();

  // A second process starts where the first stopped: record it and compare its starting profile.
  const std::string tape = dir + "/second.tape";
  GameRun second = RunGameBinary({"--simulate", "--autoplay", "--levels", "1", "--seed", "12", "--data-dir", dir,
                                  "--record", tape});
  ASSERT_EQ(second.exitCode, 0) << second.output;
  std::ifstream t(tape);
  std::string line, startPref;
  while (std::getline(t, line))
    if (line.rfind("p ", 0) == 0) startPref = line;
  ASSERT_FALSE(startPref.empty()) << "the second run found no stored profile";
  const size_t space = startPref.find(' ', 2 + std::string("\"_playerSave\"").size());
  const auto started = nlohmann::json::parse(
      nlohmann::json::parse(startPref.substr(space + 1)).get<std::string>(), nullptr, false);
  EXPECT_EQ(started, saved);
}

TEST_F(GameRunTest, ARecordedRunReplaysToTheSameProfileBitForBit) {
  struct Case {
    std::vector<const char*> seeds;  // the first that shows what the case needs is replayed
    bool mutagen;  // the bot walks into a mutagen box, so the second level is played as another hero
  };
  // Which seed meets a mutagen box depends on the rooms the content holds, so the case looks for one among
  // a few seeds instead of pinning a single one.
  const Case cases[] = {{{"5"}, false}, {{"8", "3", "11", "14", "21", "2", "6", "9", "17", "26"}, true}};
  for (const Case& c : cases) {
    bool played = false;
    for (const char* seed : c.seeds) {
      SCOPED_TRACE(std::string("seed ") + seed);
      const std::string dir = FreshDataDir((std::string("replay") + seed).c_str());
      const std::string tape = dir + "/run.tape";
      GameRun rec = RunGameBinary({"--simulate", "--autoplay", "--levels", "2", "--seed", seed, "--data-dir", dir,
                                   "--record", tape});
      ASSERT_EQ(rec.exitCode, 0) << rec.output;
      const std::string recorded = rec.Line("profile digest ");
      ASSERT_FALSE(recorded.empty()) << rec.output;
      if (c.mutagen && !rec.Has(": mutagen")) continue;
      GameRun rep = RunGameBinary({"--simulate", "--replay", tape, "--data-dir", dir + "/replay"});
      ASSERT_EQ(rep.exitCode, 0) << rep.output;
      EXPECT_EQ(rep.Line("profile digest "), recorded) << rep.output;
      EXPECT_EQ(rep.Line("game: summary: coins "), rec.Line("game: summary: coins "));
      played = true;
      break;
    }
    EXPECT_TRUE(played) << "none of the seeds " << (c.mutagen ? "finds a mutagen" : "played")
                        << " (the layout or the bot changed): add a seed where it does";
  }
}

TEST(GameCommandLine, BadCommandLinesAreRefusedWithUsage) {
  GameRun r = RunGameBinary({"--levels", "zero"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.Has("--levels takes a whole number from 1"));
  EXPECT_TRUE(r.Has("usage: game"));
}

// --frame-times writes one row per frame the run stepped, in order, each tagged as the bot saw it: the
// benchmark's busiest battle is read from these tags, so a frame tagged as a fight must be in a room and
// the rooms fought in must be ones the bot's log says it played through.
TEST_F(GameRunTest, FrameTimesHoldEveryFrameTaggedWithTheRoomsTheBotFoughtIn) {
  const std::string dir = FreshDataDir("frametimes");
  const std::string csv = dir + "/frames.csv";
  GameRun r = RunGameBinary({"--simulate", "--autoplay", "--levels", "1", "--seed", "11", "--data-dir", dir,
                             "--frame-times", csv});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  long ran = -1;
  std::sscanf(r.Line("game: ran ").c_str(), "%ld", &ran);
  std::ifstream in(csv);
  std::string line;
  ASSERT_TRUE(std::getline(in, line)) << "no " << csv;
  EXPECT_EQ(line, "frame,level,room,battle,ms");
  long rows = 0, battleFrames = 0;
  std::set<int> foughtIn;
  while (std::getline(in, line)) {
    long frame = -1;
    int level = -1, room = -2, battle = -1;
    float ms = -1.f;
    ASSERT_EQ(std::sscanf(line.c_str(), "%ld,%d,%d,%d,%f", &frame, &level, &room, &battle, &ms), 5) << line;
    EXPECT_EQ(frame, rows) << line;
    EXPECT_GE(ms, 0.f) << line;
    if (battle == 1) {
      ++battleFrames;
      EXPECT_EQ(level, 1) << line;
      EXPECT_GE(room, 0) << line;
      foughtIn.insert(room);
    }
    ++rows;
  }
  EXPECT_EQ(rows, ran) << r.output;
  EXPECT_GT(battleFrames, 0) << "a level with no fight tagged";
  std::ifstream logFile(dir + "/game.log");
  std::stringstream log;
  log << logFile.rdbuf();
  for (int room : foughtIn)
    EXPECT_NE(log.str().find("BOT: room " + std::to_string(room) + " "), std::string::npos)
        << "room " << room << " tagged as a fight but not in the bot's log";
}
