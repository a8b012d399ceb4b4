// Reading a finished balance run.
#include "RunOutcome.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {
// The last line that starts with prefix and holds part, or "" (a run prints each summary line once).
std::string LastLineWith(const std::string& text, const std::string& prefix, const std::string& part = {}) {
  // Each match overwrites found, so the latest one wins. An empty part matches any line, since
  // searching for "" succeeds at position 0. The counts line needs a part because its prefix
  // "game: summary: " also begins the profile line.
  std::string found;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0 && line.find(part) != std::string::npos) found = line;
  return found;
}

// Blank lines are passed over, so trailing newlines in a captured output do not hide the message
// that gets quoted in a problem.
std::string LastLine(const std::string& text) {
  std::istringstream in(text);
  std::string line, last;
  while (std::getline(in, line))
    if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
  return last;
}

// Only the text is set: a new RunOutcome already has the result Failed and a negative
// levelSeconds.
RunOutcome Fail(std::string why) {
  RunOutcome o;
  o.problem = std::move(why);
  return o;
}

// Analytics parameters are written as text ("1") by the game's report maps; numbers are read as well.
bool ParamInt(const nlohmann::json& params, const char* name, int& out) {
  // When this returns false, out is untouched, and ReadLevelEvents relies on that: a missing level
  // number stays 0 and a missing time stays -1.
  auto it = params.find(name);
  if (it == params.end()) return false;
  if (it->is_number_integer()) {
    out = it->get<int>();
    return true;
  }
  if (!it->is_string()) return false;
  const std::string s = it->get<std::string>();
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  // The whole text must be a number: "12" is taken, "12s" stops at the s and is refused. Empty
  // text needs its own test because strtol leaves end on the terminator there too.
  if (s.empty() || *end != '\0') return false;
  out = static_cast<int>(v);
  return true;
}

struct LevelEvents {
  bool started = false, finished = false;
  int startLevel = 0, finishLevel = 0;
  double startTime = 0.0, finishTime = 0.0;
  int finishSeconds = -1;  // the report's own whole seconds, when the event times are missing
  std::string result;
};

// Lines are taken in file order, and a finish counts only after a start, so the two events kept
// belong to one level. Later starts and finishes are ignored.
LevelEvents ReadLevelEvents(const std::string& analyticsText) {
  LevelEvents ev;
  std::istringstream in(analyticsText);
  std::string line;
  while (std::getline(in, line)) {
    // With exceptions turned off, a malformed line such as one cut short parses to a discarded
    // value, which is not an object and is skipped.
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object()) continue;
    const std::string name = j.value("event", "");
    const nlohmann::json params = j.contains("params") && j["params"].is_object() ? j["params"] : nlohmann::json::object();
    // -1 marks a missing time, which ReadRunOutcome tests before subtracting.
    const double t = j.contains("time") && j["time"].is_number() ? j["time"].get<double>() : -1.0;
    // The first level of the run is the one measured; a run plays one.
    if (name == "level_start" && !ev.started) {
      ev.started = true;
      ParamInt(params, "level_number", ev.startLevel);
      ev.startTime = t;
    } else if (name == "level_finish" && ev.started && !ev.finished) {
      ev.finished = true;
      ParamInt(params, "level_number", ev.finishLevel);
      ParamInt(params, "time", ev.finishSeconds);
      ev.finishTime = t;
      // The report writes the result's name in lower case; any case is read.
      if (params.contains("result") && params["result"].is_string()) {
        ev.result = params["result"].get<std::string>();
        // tolower is undefined for negative values other than EOF, hence the cast through unsigned
        // char.
        for (char& c : ev.result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
    }
  }
  return ev;
}
}  // namespace

const char* RunResultName(RunResult r) {
  switch (r) {
    case RunResult::Victory: return "victory";
    case RunResult::Defeat: return "defeat";
    case RunResult::Stuck: return "stuck";
    case RunResult::Failed: return "failed";
  }
  return "failed";
}

// Checks run from how the process ended, through the printed summary, to the analytics events, and
// the first mismatch becomes the problem. A run that broke off is thus reported by its cause and
// not by the output it lacks. The rooms stay empty here; the caller fills them with
// ReadRoomFights.
RunOutcome ReadRunOutcome(int heroType, int level, const RunExit& exit, const std::string& stdoutText,
                          const std::string& stderrText, const std::string& analyticsText) {
  // Interrupt and time limit are tested before the signal, so a run killed for either reason is
  // not reported as a plain signal death.
  if (exit.interrupted) return Fail("stopped by an interrupt of the balance run");
  if (!exit.startError.empty()) return Fail("could not start the game: " + exit.startError);
  if (exit.timedOut) return Fail("stopped after the time limit (raise --timeout if the game is only slow)");
  if (exit.signal != 0) return Fail("ended by signal " + std::to_string(exit.signal) + ": " + LastLine(stderrText));
  if (exit.exitCode != 0) {
    const std::string why = LastLine(stderrText).empty() ? LastLine(stdoutText) : LastLine(stderrText);
    return Fail("exit code " + std::to_string(exit.exitCode) + ": " + why);
  }

  int finished = 0, victories = 0, defeats = 0, stuck = 0;
  const std::string countLine = LastLineWith(stdoutText, "game: summary: ", " level(s) finished: ");
  if (countLine.empty() ||
      std::sscanf(countLine.c_str(), "game: summary: %d level(s) finished: %d victories, %d defeats, %d stuck", &finished,
                  &victories, &defeats, &stuck) != 4)
    return Fail("no level count in the game's summary (was it started with --autoplay?)");

  // Only hero is used below; the other three are read so that a result of 4 shows the line had the
  // expected form.
  int coins = 0, mission = 0, owned = 0, hero = 0;
  const std::string profileLine = LastLineWith(stdoutText, "game: summary: coins ");
  if (profileLine.empty() ||
      std::sscanf(profileLine.c_str(), "game: summary: coins %d, mission %d, heroes owned %d, current hero %d", &coins,
                  &mission, &owned, &hero) != 4)
    return Fail("no profile line in the game's summary");
  if (hero != heroType)
    return Fail("played hero " + std::to_string(hero) + ", not " + std::to_string(heroType) +
                " (the crafted profile was not taken)");

  const LevelEvents ev = ReadLevelEvents(analyticsText);
  if (!ev.started) {
    return Fail(stuck > 0 ? "the bot found no way into the level (stuck before it started)"
                          : "no level_start in analytics.jsonl");
  }
  if (ev.startLevel != level)
    return Fail("played level " + std::to_string(ev.startLevel) + ", not " + std::to_string(level) +
                " (the crafted profile was not taken)");
  if (!ev.finished) {
    // Stuck inside the level is a level the player could not finish: a balance finding, not a failed run.
    if (stuck == 0) return Fail("no level_finish in analytics.jsonl");
    // levelSeconds stays negative, as there is no finish to measure to.
    RunOutcome o;
    o.result = RunResult::Stuck;
    o.problem = "the bot did not finish the level";
    return o;
  }
  if (ev.finishLevel != level)
    return Fail("level_finish names level " + std::to_string(ev.finishLevel) + ", not " + std::to_string(level));
  if (ev.result != "victory" && ev.result != "defeat")
    return Fail("level_finish says \"" + ev.result + "\", neither Victory nor Defeat");
  const bool won = ev.result == "victory";
  // The level's own report decides; the bot's count must agree when the bot got as far as the result.
  if (finished == 1 && (victories == 1) != won)
    return Fail("the summary and analytics disagree on the result (" + ev.result + ")");
  // A count other than 1 is accepted if the bot got stuck: with 0 finished, 1 stuck and a reported
  // victory, the run is still a Victory.
  if (finished != 1 && stuck == 0)
    return Fail("finished " + std::to_string(finished) + " level(s), not 1 (was it started with --levels 1?)");

  RunOutcome o;
  o.result = won ? RunResult::Victory : RunResult::Defeat;
  // Event times are preferred: 12.5 to 40.0 gives 27.5. If either is missing or they run
  // backwards, the report's whole seconds are used, and without those the time stays unknown.
  if (ev.startTime >= 0.0 && ev.finishTime >= ev.startTime) o.levelSeconds = ev.finishTime - ev.startTime;
  else if (ev.finishSeconds >= 0) o.levelSeconds = ev.finishSeconds;
  return o;
}

std::vector<RoomFight> ReadRoomFights(const std::string& logText) {
  std::vector<RoomFight> out;
  std::istringstream in(logText);
  std::string line;
  while (std::getline(in, line)) {
    // The log may put a time stamp before the subsystem's name.
    const size_t at = line.find("BOT: room ");
    if (at == std::string::npos) continue;
    int number = 0;
    char room[128] = {0}, how[16] = {0};
    // "BOT: room 3 RoomHall won, lowest health 40%" yields 3, "RoomHall" and "won"; [a-z] stops at
    // the comma. The widths 127 and 15 leave room for the terminator in each buffer.
    if (std::sscanf(line.c_str() + at, "BOT: room %d %127s %15[a-z],", &number, room, how) != 3) continue;
    const std::string h = how;
    // Any other word means the line is not a fight's end. A room that was "left" is recorded as
    // not lost, the same as "won".
    if (h != "left" && h != "won" && h != "lost") continue;
    out.push_back({room, h == "lost"});
  }
  return out;
}
