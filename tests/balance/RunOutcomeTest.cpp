// Reading a finished balance run from what the game printed and reported, on output recorded from real runs.
#include <gtest/gtest.h>

#include "../../tools/balance/RunOutcome.h"

namespace {

// Recorded from `game --simulate --autoplay --levels 1 --size 1080x1920 --seed 10001` on a profile with
// hero 3 at mission 1 (the scene line and the digest as printed).
const std::string kWonStdout =
    "game: scene scenes/Main.json loaded (462 objects) in 493 ms, simulating without rendering, seed 10001\n"
    "game: autoplay on, 1 level(s)\n"
    "game: summary: 1563 frames in 0.1 s (12455 frames per second)\n"
    "game: summary: 1 level(s) finished: 1 victories, 0 defeats, 0 stuck\n"
    "game: summary: coins 0, mission 2, heroes owned 2, current hero 3\n"
    "game: profile digest 24d4ed5a854f9aa3\n"
    "game: ran 1563 frames (26.0 s of game time)\n";
// The two event times are 16.05 s apart, while the finish event's own time is the whole number 16,
// so a test can tell which of them was used.
const std::string kWonAnalytics =
    "{\"service\":\"analytics\",\"event\":\"level_start\",\"time\":9.4,\"params\":{\"level_number\":\"1\"}}\n"
    "{\"service\":\"analytics\",\"event\":\"level_finish\",\"time\":25.45,\"params\":{\"level_number\":\"1\","
    "\"result\":\"victory\",\"time\":\"16\"}}\n";
// Recorded with seed 10002: the bot gave up on the level.
const std::string kStuckStdout =
    "game: scene scenes/Main.json loaded (462 objects) in 475 ms, simulating without rendering, seed 10002\n"
    "game: autoplay on, 1 level(s)\n"
    "game: summary: 18565 frames in 2.5 s (7293 frames per second)\n"
    "game: summary: 0 level(s) finished: 0 victories, 0 defeats, 1 stuck\n"
    "game: summary: coins 0, mission 1, heroes owned 2, current hero 3\n"
    "game: profile digest 10c5fdc198d23aa5\n"
    "game: ran 18565 frames (309.4 s of game time)\n";
// There is a start event but no finish event, so no level time can be worked out.
const std::string kStuckAnalytics =
    "{\"service\":\"analytics\",\"event\":\"level_start\",\"time\":9.4,\"params\":{\"level_number\":\"1\"}}\n";
// Recorded before the scene existed.
const std::string kNoSceneStderr =
    "PREFS: no preferences in /tmp/bt yet; starting empty\n"
    "ASSETS: scenes/Main.json: file not found (/work/main/assets/scenes/Main.json)\n"
    "game: the game data has 1 error(s); fix them and start again\n";

// Changes the first match only, on a copy. If the text is not found the recording comes back
// unedited without a word, so the searched text must follow the recordings' wording exactly.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// Only the counts in the summary line change; the mission and the digest stay those of the won
// run. The recordings must be defined above this line, as globals are initialised in order of
// definition.
const std::string kLostStdout = Replace(kWonStdout, "1 victories, 0 defeats", "0 victories, 1 defeats");
// The finish moves to 40.9, which makes the level 40.9 - 9.4 = 31.5 s long. The event's own time
// stays "16", so a reader that preferred it would be noticed.
const std::string kLostAnalytics = Replace(Replace(kWonAnalytics, "victory", "defeat"), "25.45", "40.9");

// The other fields keep their defaults. Tests pass -1 for a process that did not end by itself and
// then set the field that says why.
RunExit Exited(int code) {
  RunExit e;
  e.exitCode = code;
  return e;
}

TEST(RunOutcome, CountedRunsGiveTheirResultAndTheLevelsGameSeconds) {
  // Hero 3 and level 1 are what the recordings were made with; other numbers would turn the run
  // into a failed one.
  const RunOutcome won = ReadRunOutcome(3, 1, Exited(0), kWonStdout, "", kWonAnalytics);
  EXPECT_EQ(won.result, RunResult::Victory) << won.problem;
  EXPECT_NEAR(won.levelSeconds, 16.05, 1e-9);  // from the start event to the finish event, not the whole run

  const RunOutcome lost = ReadRunOutcome(3, 1, Exited(0), kLostStdout, "", kLostAnalytics);
  EXPECT_EQ(lost.result, RunResult::Defeat) << lost.problem;
  EXPECT_NEAR(lost.levelSeconds, 31.5, 1e-9);

  // The result comes from the stuck count in the printed summary, since the events hold no finish
  // to take it from.
  const RunOutcome stuck = ReadRunOutcome(3, 1, Exited(0), kStuckStdout, "", kStuckAnalytics);
  EXPECT_EQ(stuck.result, RunResult::Stuck) << stuck.problem;
  // A negative time stands for no time at all, which keeps it apart from a very short level.
  EXPECT_LT(stuck.levelSeconds, 0);

  // Without event times the report's own whole seconds stand in; any case of the result is read.
  const std::string untimed =
      "{\"event\":\"level_start\",\"params\":{\"level_number\":1}}\n"
      "{\"event\":\"level_finish\",\"params\":{\"level_number\":1,\"result\":\"Victory\",\"time\":\"16\"}}\n";
  // The level number is a plain JSON number here and a string in the recordings; both forms must
  // match level 1.
  const RunOutcome old = ReadRunOutcome(3, 1, Exited(0), kWonStdout, "", untimed);
  EXPECT_EQ(old.result, RunResult::Victory) << old.problem;
  EXPECT_DOUBLE_EQ(old.levelSeconds, 16.0);
}

TEST(RunOutcome, RunsThatSayNothingAboutBalanceFailWithTheirReason) {
  RunExit timedOut = Exited(-1);
  timedOut.timedOut = true;
  RunExit killed = Exited(-1);
  killed.signal = 11;
  // No exit code or signal is set: the start error alone must make the run a failed one.
  RunExit notStarted;
  notStarted.startError = "/no/game: No such file or directory";
  RunExit interrupted = Exited(-1);
  // An interrupted run also carries the signal that ended it. Its case expects the problem to
  // speak of the interrupt, so that must be looked at before the signal.
  interrupted.interrupted = true;
  interrupted.signal = 9;

  // The hero and level are the ones asked for, to be compared with what the output says was
  // played. The last field is a piece of text the problem must contain.
  struct Case {
    const char* name;
    int hero, level;
    RunExit exit;
    std::string out, err, analytics;
    const char* problemHas;
  };
  // How the process ended outranks what it printed: the time limit case has the complete output of
  // a won run and must still fail. Missing events are told apart by the summary: a won run without
  // them lacks its level_start, while a stuck one never reached the level. Where the summary says
  // victory and the events say defeat, neither is believed.
  const Case cases[] = {
      {"missing scene", 3, 1, Exited(1), "", kNoSceneStderr, "", "fix them and start again"},
      {"time limit", 3, 1, timedOut, kWonStdout, "", kWonAnalytics, "time limit"},
      {"crash", 3, 1, killed, "", "", "", "signal 11"},
      {"not started", 3, 1, notStarted, "", "", "", "No such file"},
      {"interrupted", 3, 1, interrupted, "", "", "", "interrupt"},
      {"other hero played", 2, 1, Exited(0), kWonStdout, "", kWonAnalytics, "played hero 3, not 2"},
      {"other level played", 3, 4, Exited(0), kWonStdout, "", kWonAnalytics, "played level 1, not 4"},
      {"no bot", 3, 1, Exited(0), "game: ran 600 frames (10.0 s of game time)\n", "", "", "--autoplay"},
      {"no analytics", 3, 1, Exited(0), kWonStdout, "", "", "level_start"},
      {"broken analytics", 3, 1, Exited(0), kWonStdout, "", "{not json\n", "level_start"},
      {"results disagree", 3, 1, Exited(0), kWonStdout, "", kLostAnalytics, "disagree"},
      {"never reached the level", 3, 1, Exited(0), kStuckStdout, "", "", "before it started"},
      {"two levels", 3, 1, Exited(0), Replace(kWonStdout, "1 level(s) finished: 1 victories", "2 level(s) finished: 2 victories"),
       "", kWonAnalytics, "--levels 1"},
      {"odd result", 3, 1, Exited(0), kWonStdout, "", Replace(kWonAnalytics, "victory", "skip"), "neither"},
  };
  for (const Case& c : cases) {
    const RunOutcome o = ReadRunOutcome(c.hero, c.level, c.exit, c.out, c.err, c.analytics);
    EXPECT_EQ(o.result, RunResult::Failed) << c.name;
    // The missing scene case prints three lines of errors, and the text expected here is from the
    // last one.
    EXPECT_NE(o.problem.find(c.problemHas), std::string::npos) << c.name << ": " << o.problem;
    // The problem becomes a field of the run list, which has one row per run.
    EXPECT_EQ(o.problem.find('\n'), std::string::npos) << c.name << ": one line";
  }
}

}  // namespace

TEST(RunOutcome, RoomFightsAreReadFromTheBotsLogLinesInOrder) {
  // The bot's lines as a two-room level lost in its second room logs them, among other subsystems' lines.
  const std::string log =
      "PREFS: no preferences in /tmp/bt yet; starting empty\n"
      "BOT: room 1 RoomHall left, lowest health 62%\n"
      "BOT: level 1 started\n"
      "[12.5] BOT: room 2 RoomCorners lost, lowest health 0%\n"
      "BOT: room 3 RoomNook fled, lowest health 40%\n"  // not a way a room ends: skipped
      "BOT: room x RoomNook won\n";                      // no room number: skipped
  // Two of the six lines count. The time in brackets before the second room's line must not hide
  // it.
  const std::vector<RoomFight> rooms = ReadRoomFights(log);
  // Stops the test before the indexing below could run past the end.
  ASSERT_EQ(rooms.size(), 2u);
  EXPECT_EQ(rooms[0].room, "RoomHall");
  // A room that was left counts as survived, the same as one that was won.
  EXPECT_FALSE(rooms[0].lost);
  EXPECT_EQ(rooms[1].room, "RoomCorners");
  EXPECT_TRUE(rooms[1].lost);
  EXPECT_TRUE(ReadRoomFights("").empty());
  // at(0) throws if the line was not read, so the test fails instead of touching an empty vector.
  EXPECT_FALSE(ReadRoomFights("BOT: room 1 RoomHall won, lowest health 80%").at(0).lost);  // no final newline
}
