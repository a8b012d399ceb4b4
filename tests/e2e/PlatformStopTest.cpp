// The game process stopped the way the system stops it (a termination request, which the game takes
// as the platform's pause then quit), and the next process starting from what it saved.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "e2e/GameProcess.h"
#include "e2e/RunWatch.h"
#include "reliability/GameChild.h"
#include "support/ContentCopy.h"

namespace {
// The profile the tape's start carries: its "p" line holds the key, then the text as a JSON string.
std::string TapeStartProfile(const std::string& tapePath) {
  std::istringstream in(e2e::ReadFile(tapePath));
  const std::string prefix = "p \"_playerSave\" ";
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) return nlohmann::json::parse(line.substr(prefix.size())).get<std::string>();
  return {};
}
}  // namespace

TEST(PlatformStop, ATerminatedGameSavesAndTheNextProcessStartsFromThatTextByteForByte) {
  if (!ShippedSceneExists()) GTEST_SKIP() << "needs assets/scenes/Main.json";
  const std::string dir = FreshDataDir("platform_stop");
  // A first process plays a level and ends by itself.
  GameRun first = RunGameBinary({"--simulate", "--autoplay", "--levels", "1", "--seed", "11", "--data-dir", dir});
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::string saved = e2e::StoredProfileText(dir);
  ASSERT_FALSE(saved.empty()) << "the first process stored no profile";
  EXPECT_EQ(first.Line("profile digest "), e2e::ProfileDigest(saved)) << first.output;
  // The log's last save line names the same text: what a crash test trusts the game's saves by.
  EXPECT_EQ(e2e::LastSavedDigest(first.output), e2e::ProfileDigest(saved)) << first.output;
  const auto savedJson = nlohmann::json::parse(saved);
  // Won or lost, the level was entered from the mutation room: the saved profile is not a new one.
  EXPECT_EQ(savedJson.value("playerAllMission", 0), 1) << saved;

  int firstFinished = 0;
  for (const auto& r : e2e::Reports(dir)) firstFinished += r.event == "level_finish";
  ASSERT_EQ(firstFinished, 1) << "the first process's level end is not in the analytics";

  // A second process, rendering offscreen, is terminated once its menu shows (the profile has loaded).
  const std::string tape = dir + "/second.tape";
  GameChild second;
  second.Start({"--headless", "--autoplay", "--levels", "5", "--seed", "12", "--size", "180x320", "--data-dir", dir,
                "--record", tape},
               [] {
                 ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
                 ::setenv("ALSOFT_DRIVERS", "null", 1);
               });
  ASSERT_TRUE(second.started());
  ASSERT_TRUE(second.WaitFor("s: menu", 120)) << "the second process never showed its menu:\n" << second.printed();
  second.Signal(SIGTERM);
  const int code = second.WaitExit(120);
  const std::string out = second.printed();
  ASSERT_EQ(code, 0) << "a termination request must end the run as a quit does:\n" << out;

  // It started from the first process's text, byte for byte...
  EXPECT_EQ(TapeStartProfile(tape), saved);
  // ...and its stop saved what it held: the digest it printed is that of the stored text.
  const std::string stopped = e2e::StoredProfileText(dir);
  ASSERT_FALSE(stopped.empty());
  GameRun run;
  run.exitCode = code;
  run.output = out;
  EXPECT_EQ(run.Line("profile digest "), e2e::ProfileDigest(stopped)) << out;
  EXPECT_EQ(e2e::LastSavedDigest(out), e2e::ProfileDigest(stopped)) << out;
  // Until a level ends, the mutation is all that can have run between the menu and the request (it
  // counts a start from the mutation room and makes the next hero current), so everything else is as it
  // was loaded. A level's end is reported at once in the analytics, so the game tells whether one came
  // before the request took effect (a busy machine may be that slow to send it).
  int finished = 0;
  for (const auto& r : e2e::Reports(dir)) finished += r.event == "level_finish";
  finished -= firstFinished;
  ASSERT_GE(finished, 0);
  if (finished > 0) {
    std::printf("platform stop: the request came after %d level(s) had ended; the menu's profile is not compared\n",
                finished);
    return;
  }
  auto a = savedJson, b = nlohmann::json::parse(stopped);
  const int starts = b.value("playerAllMission", 0) - a.value("playerAllMission", 0);
  EXPECT_TRUE(starts == 0 || starts == 1) << stopped;
  if (starts == 0) {
    EXPECT_EQ(stopped, saved) << "a process that changed nothing stored another text";
  }
  if (starts == 1) {
    EXPECT_EQ(b.value("currentHero", 0), a.value("nextHero", -1)) << stopped;
  }
  for (const char* changed : {"playerAllMission", "currentHero"}) {
    a.erase(changed);
    b.erase(changed);
  }
  EXPECT_EQ(b, a);
}

// Without a window or rendering (soak runs, the balance report) a termination request still ends the run
// as a quit does: the profile, with the level just played, is saved.
TEST(PlatformStop, ATerminatedSimulatingGameQuitsAndSaves) {
  if (!ShippedSceneExists()) GTEST_SKIP() << "needs assets/scenes/Main.json";
  const std::string dir = FreshDataDir("simulate_stop");
  GameChild game;
  game.Start({"--simulate", "--autoplay", "--levels", "100", "--seed", "11", "--data-dir", dir}, [] {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("ALSOFT_DRIVERS", "null", 1);
  });
  ASSERT_TRUE(game.started());
  // The result panel follows the profile's record of the level, and the level followed its start.
  ASSERT_TRUE(game.WaitFor("s: result", 120)) << "the first level never ended:\n" << game.printed();
  game.Signal(SIGTERM);
  const int code = game.WaitExit(120);
  ASSERT_EQ(code, 0) << (code == -1 ? "the game went on playing after the termination request:\n"
                                    : "the termination request did not end the run as a quit:\n")
                     << game.printed();
  const std::string stored = e2e::StoredProfileText(dir);
  ASSERT_FALSE(stored.empty()) << "nothing was saved on the way out";
  GameRun run;
  run.output = game.printed();
  EXPECT_EQ(run.Line("profile digest "), e2e::ProfileDigest(stored));
  EXPECT_GE(nlohmann::json::parse(stored).value("playerAllMission", 0), 1) << stored;
}

// Terminated as soon as its scene is up, while the loading bar still fills and the profile is not read
// yet, a game leaves the stored profile as it found it, byte for byte. The bar is made to take a day in a
// copy of the content, so the request lands before the load however long it takes to send.
TEST(PlatformStop, ATerminationBeforeTheProfileLoadsKeepsTheStoredProfile) {
  if (!ShippedSceneExists()) GTEST_SKIP() << "needs assets/scenes/Main.json";
  const std::string dir = FreshDataDir("early_stop");
  GameRun first = RunGameBinary({"--simulate", "--autoplay", "--levels", "1", "--seed", "11", "--data-dir", dir});
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::string saved = e2e::StoredProfileText(dir);
  ASSERT_FALSE(saved.empty());

  ContentCopy content;
  int bars = 0;
  content.Change("scenes/Main.json", [&bars](nlohmann::ordered_json& scene) {
    std::function<void(nlohmann::ordered_json&)> walk = [&](nlohmann::ordered_json& j) {
      if (j.is_object() && j.contains("fillingTime")) {
        j["fillingTime"] = 86400.0;
        ++bars;
      }
      if (j.is_structured())
        for (auto& child : j) walk(child);
    };
    walk(scene);
  });
  ASSERT_EQ(bars, 1) << "the scene's loading bar has moved: find its filling time again";

  GameChild game;
  game.Start({"--simulate", "--autoplay", "--levels", "5", "--seed", "12", "--data-dir", dir, "--assets", content.root()},
             [] {
               ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
               ::setenv("ALSOFT_DRIVERS", "null", 1);
             });
  ASSERT_TRUE(game.WaitFor("game: scene scenes/Main.json loaded", 120)) << game.printed();
  game.Signal(SIGTERM);
  ASSERT_EQ(game.WaitExit(120), 0) << game.printed();
  EXPECT_EQ(game.printed().find(" s: menu"), std::string::npos) << "the profile loaded after all:\n" << game.printed();
  EXPECT_EQ(game.printed().find("PROFILE: saving"), std::string::npos) << game.printed();
  EXPECT_EQ(e2e::StoredProfileText(dir), saved) << game.printed();
}
