// What one balance run came to, read from what the game printed and what it reported to analytics.
#pragma once
#include <string>
#include <vector>

enum class RunResult {
  Victory,
  Defeat,
  Stuck,    // the bot gave up on the level (it stopped making progress): counts as not won
  Failed,   // the run says nothing about balance: the game failed, crashed, hung, or played something else
};

// One regular room the bot fought in, from its log line "BOT: room N NAME left|won|lost, lowest health P%".
struct RoomFight {
  std::string room;  // the room template's object name, e.g. "RoomHall"
  bool lost = false;
};

struct RunOutcome {
  RunResult result = RunResult::Failed;
  // Game seconds from the level's start to its end (victory or defeat); negative when unknown.
  double levelSeconds = -1.0;
  std::string problem;  // why a run failed, one line
  std::vector<RoomFight> rooms;  // in the order fought; empty when the log was not read
};

// How the process ended, as the runner saw it.
struct RunExit {
  int exitCode = -1;    // when it exited
  int signal = 0;       // when a signal ended it
  bool timedOut = false;
  bool interrupted = false;  // stopped because this tool was interrupted
  std::string startError;  // when it could not be started
};

// stdoutText holds the "game: summary: ..." lines; analyticsText the data folder's analytics.jsonl (one
// JSON object a line, level_start and level_finish with the level number and result); stderrText is
// only quoted in problems.
RunOutcome ReadRunOutcome(int heroType, int level, const RunExit& exit, const std::string& stdoutText,
                          const std::string& stderrText, const std::string& analyticsText);

const char* RunResultName(RunResult r);

// The room fights in the game's log (its standard error, or game.log), in order; other lines are skipped.
std::vector<RoomFight> ReadRoomFights(const std::string& logText);
