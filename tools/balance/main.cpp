// tool_balance: the bot plays every hero at every asked level number a few times, each run a fresh game
// process on a profile made for it; the results become a CSV table and an SVG chart of the difficulty curve.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BalanceChart.h"
#include "BalanceOptions.h"
#include "BalanceTable.h"
#include "ProcessPool.h"
#include "RunProfile.h"

namespace fs = std::filesystem;

namespace {
struct RunSpec {
  int hero, level, index;
  uint64_t seed;
  std::string dir;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "BALANCE: cannot write %s; check that the folder is writable\n", p.c_str());
    return false;
  }
  return true;
}

std::string DefaultGamePath() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("game") : (self.parent_path() / "game").string();
}

std::string MakeWorkDir(const std::string& asked) {
  if (!asked.empty()) {
    std::error_code ec;
    fs::create_directories(asked, ec);
    return ec ? std::string() : asked;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/balance-XXXXXX";
  return mkdtemp(templ.data()) ? templ : std::string();
}

void AppendItem(std::string& list, const std::string& item) {
  if (!list.empty()) list += ", ";
  list += item;
}

// "100% 14.2s": the win rate and the mean clear time of won levels; "--" with no counted run.
std::string Cell(bool hasRate, double rate, bool hasTime, double seconds) {
  char buf[64];
  if (!hasRate) return "        --";
  if (hasTime) std::snprintf(buf, sizeof buf, " %3.0f%% %4.1fs", rate * 100.0, seconds);
  else std::snprintf(buf, sizeof buf, " %3.0f%%     -", rate * 100.0);
  return buf;
}

// One line per level number, one column per hero, and the mean of all heroes last.
void PrintTable(const BalanceTable& t, const BalanceVerdict& v) {
  std::string names;
  for (int h : t.heroes) AppendItem(names, std::to_string(h) + " " + HeroName(h));
  std::printf("balance: win rate and mean clear time of won levels (game seconds); heroes %s\n", names.c_str());
  std::printf("  level");
  for (int h : t.heroes) std::printf("  %8s", ("hero " + std::to_string(h)).c_str());
  std::printf("  %10s\n", "all heroes");
  for (const LevelMean& m : v.levels) {
    std::printf("  %5d", m.level);
    for (int h : t.heroes) {
      const BalanceCell* c = t.Find(h, m.level);
      std::printf("%s", Cell(c && c->HasWinRate(), c ? c->WinRate() : 0, c && c->HasClearTime(),
                             c ? c->MeanClearSeconds() : 0)
                            .c_str());
    }
    std::printf("  %s\n", Cell(m.hasWinRate, m.winRate, m.hasClearTime, m.clearSeconds).c_str());
  }
}
// One line per room template: how often each hero won a fight there, and whether the starting hero won
// each room often enough (a room can be a new player's first).
void PrintRooms(const std::vector<int>& heroes, const std::vector<RoomCell>& rooms) {
  std::printf("balance: room fights won per room template (fights won / fought; each cleared room refills health)\n");
  std::vector<std::string> names;
  for (const RoomCell& c : rooms)
    if (names.empty() || names.back() != c.room) names.push_back(c.room);
  for (const std::string& name : names) {
    std::printf("  %-16s", name.c_str());
    for (int h : heroes) {
      const auto it = std::find_if(rooms.begin(), rooms.end(),
                                   [&](const RoomCell& c) { return c.room == name && c.hero == h; });
      if (it == rooms.end()) std::printf("  %9s", "--");
      else std::printf("  %4.0f%% %4d", it->WinRate() * 100.0, it->fights);
    }
    std::printf("\n");
  }
  const bool played = std::find(heroes.begin(), heroes.end(), kStartingHero) != heroes.end();
  std::string misses;
  for (const std::string& m : RoomMisses(rooms, kStartingHero, kRoomTarget)) AppendItem(misses, m);
  if (!played) misses = HeroName(kStartingHero) + " was not played";
  else if (names.empty()) misses = "no room fight was logged";
  std::printf("balance: every room won in at least %.0f%% of its fights by the starting hero %s: %s%s%s\n",
              kRoomTarget * 100.0, HeroName(kStartingHero).c_str(), misses.empty() ? "yes" : "no",
              misses.empty() ? "" : ": ", misses.c_str());
}
}  // namespace

int main(int argc, char** argv) {
  const BalanceOptions o = ParseBalanceOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (o.help) {
    std::fputs(BalanceUsage(), stdout);
    return 0;
  }
  if (!o.errors.empty()) {
    for (const std::string& e : o.errors) std::fprintf(stderr, "BALANCE: %s\n", e.c_str());
    std::fputs(BalanceUsage(), stderr);
    return 2;
  }
  const std::string game = o.gamePath.empty() ? DefaultGamePath() : o.gamePath;
  if (access(game.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "BALANCE: the game binary %s is missing or not executable; build it or pass --game PATH\n",
                 game.c_str());
    return 2;
  }
  const std::string work = MakeWorkDir(o.workDir);
  if (work.empty()) {
    std::fprintf(stderr, "BALANCE: cannot create a folder for the runs%s%s; pass --work DIR\n",
                 o.workDir.empty() ? "" : " in ", o.workDir.c_str());
    return 2;
  }
  const int jobs = o.jobs > 0 ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
  // The game runs without a display and without a sound device.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);

  // Run index first: an interrupted report still covers every hero and level evenly.
  std::vector<RunSpec> plans;
  for (int i = 0; i < o.runs; ++i)
    for (int l : o.levels)
      for (int h : o.heroes) {
        char name[64];
        std::snprintf(name, sizeof name, "h%d_l%d_r%d", h, l, i);
        plans.push_back({h, l, i, RunSeed(o.seed, l, i), (fs::path(work) / name).string()});
      }
  std::vector<ProcessJob> pj;
  for (const RunSpec& s : plans) {
    ProcessJob j;
    // The screen is pinned to the UI's 1080x1920 reference layout, so a report never depends on the
    // default window size (and games from before the UI was told the size without rendering still work).
    j.argv = {game,     "--simulate", "--autoplay", "--levels",   "1",  "--size", "1080x1920",
              "--seed", std::to_string(s.seed),     "--data-dir", s.dir};
    j.stdoutPath = s.dir + "/stdout.txt";
    j.stderrPath = s.dir + "/stderr.txt";
    j.prepare = [&s](std::string& why) {
      std::error_code ec;
      fs::remove_all(s.dir, ec);
      return WriteRunProfile(s.dir, s.hero, s.level, why);
    };
    pj.push_back(std::move(j));
  }

  std::printf("balance: %zu runs (%zu heroes x %zu level numbers x %d), %d at a time, game %s, runs in %s\n",
              plans.size(), o.heroes.size(), o.levels.size(), o.runs, jobs, game.c_str(), work.c_str());
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  std::vector<RunRecord> byIndex(plans.size());
  bool interruptedRun = false;
  // Plays the given runs; a run's record replaces the one it had.
  auto play = [&](const std::vector<size_t>& which, bool progress) {
    std::vector<ProcessJob> batch;
    for (size_t i : which) batch.push_back(pj[i]);
    size_t finished = 0, nextProgress = 1;
    int counted = 0;
    std::map<std::string, int> problems;
    return RunProcesses(batch, jobs, o.timeoutSeconds, [&](size_t k, const RunExit& exit) {
      const RunSpec& s = plans[which[k]];
      if (exit.interrupted) interruptedRun = true;
      RunRecord r{s.hero, s.level, s.index, s.seed, {}};
      r.outcome = ReadRunOutcome(s.hero, s.level, exit, ReadFile(s.dir + "/stdout.txt"),
                                 ReadFile(s.dir + "/stderr.txt"), ReadFile(s.dir + "/analytics.jsonl"));
      r.outcome.rooms = ReadRoomFights(ReadFile(s.dir + "/stderr.txt"));  // the log goes to stderr too
      if (r.outcome.result == RunResult::Failed) {
        if (problems[r.outcome.problem]++ == 0)
          std::printf("balance: run %s failed: %s\n", s.dir.c_str(), r.outcome.problem.c_str());
      } else {
        ++counted;
        if (!o.keepRuns) {
          std::error_code ec;
          fs::remove_all(s.dir, ec);
        }
      }
      byIndex[which[k]] = std::move(r);
      ++finished;
      if (progress && (finished * 10 >= nextProgress * which.size() || finished == which.size())) {
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("balance: %zu/%zu runs done in %.0f s\n", finished, which.size(), secs);
        std::fflush(stdout);
        while (finished * 10 >= nextProgress * which.size()) ++nextProgress;
      }
      // When the first runs all fail the same way, the rest would too: stop early and say why.
      const size_t probe = std::min<size_t>(which.size(), std::max(4, jobs));
      return !(counted == 0 && finished >= probe && problems.size() == 1);
    });
  };
  std::vector<size_t> everyRun(plans.size());
  for (size_t i = 0; i < plans.size(); ++i) everyRun[i] = i;
  bool all = play(everyRun, true);
  // The game is deterministic for a seed and a profile: a failure that comes back is the game's, one that
  // does not was the machine's (a data file rewritten while the run loaded it, a process killed from outside).
  std::vector<size_t> again;
  for (size_t i = 0; i < plans.size(); ++i)
    if (byIndex[i].outcome.result == RunResult::Failed && !interruptedRun) again.push_back(i);
  int retried = 0;
  if (all && !again.empty() && again.size() < plans.size()) {
    std::printf("balance: playing the %zu failed run(s) once more\n", again.size());
    all = play(again, false);
    retried = static_cast<int>(again.size());
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::vector<RunRecord> records;
  std::map<std::string, int> failures;  // problem -> runs, after the second try
  int counted = 0, failed = 0;
  for (size_t i = 0; i < plans.size(); ++i) {
    if (byIndex[i].hero == 0) continue;  // never started: stopped early or interrupted
    if (byIndex[i].outcome.result == RunResult::Failed) {
      ++failed;
      ++failures[byIndex[i].outcome.problem];
    } else {
      ++counted;
    }
    records.push_back(byIndex[i]);
  }
  if (!o.keepRuns && o.workDir.empty() && failed == 0) {
    std::error_code ec;
    fs::remove(work, ec);  // only when empty: kept runs stay
  }
  if (interruptedRun || (!all && counted > 0)) {
    std::fprintf(stderr, "BALANCE: interrupted after %zu of %zu runs; the report in %s is left as it was\n",
                 records.size(), plans.size(), o.outDir.c_str());
    return 130;
  }
  if (counted == 0) {
    std::fprintf(stderr, "BALANCE: no run reached a level; %s%s; the report in %s is left as it was\n",
                 failures.empty() ? "no run finished" : "every run failed: ",
                 failures.empty() ? "" : failures.begin()->first.c_str(), o.outDir.c_str());
    return 1;
  }

  const BalanceTable table = Tabulate(o.heroes, o.levels, records);
  const BalanceVerdict verdict = Judge(table);
  int wins = 0, defeats = 0, stuck = 0;
  for (const BalanceCell& c : table.cells) {
    wins += c.wins;
    defeats += c.defeats;
    stuck += c.stuck;
  }
  char subtitle[256];
  std::snprintf(subtitle, sizeof subtitle,
                "%zu heroes x %zu level numbers x %d runs: %d counted, %d failed. The bot plays each level once "
                "through the real controls.",
                o.heroes.size(), o.levels.size(), o.runs, counted, failed);
  std::error_code ec;
  fs::create_directories(o.outDir, ec);
  const fs::path out(o.outDir);
  const std::vector<RoomCell> rooms = TabulateRooms(o.heroes, records);
  if (!WriteFile(out / "balance.csv", BalanceCsv(table)) || !WriteFile(out / "balance_runs.csv", RunsCsv(records)) ||
      !WriteFile(out / "balance_rooms.csv", RoomsCsv(rooms)) ||
      !WriteFile(out / "balance.svg", BalanceSvg(table, verdict, subtitle)))
    return 1;

  std::printf("balance: %zu runs in %.0f s: %d victories, %d defeats, %d stuck, %d failed\n", records.size(), wall,
              wins, defeats, stuck, failed);
  if (retried > 0)
    std::printf("balance:   %d run(s) failed once and were played again; %d failed twice\n", retried, failed);
  for (const auto& [problem, n] : failures)
    std::printf("balance:   %d %s: %s (folders kept in %s)\n", n, retried > 0 ? "failed twice" : "failed",
                problem.c_str(), work.c_str());
  if (stuck > 0) {
    // Not defeats: the bot stopped making progress. balance_runs.csv has their seeds.
    std::string perHero;
    for (int h : o.heroes) {
      int n = 0;
      for (const BalanceCell& c : table.cells) n += c.hero == h ? c.stuck : 0;
      if (n > 0) AppendItem(perHero, HeroName(h) + " " + std::to_string(n));
    }
    std::printf("balance:   %d stuck (the bot did not finish the level; counted as not won): %s\n", stuck,
                perHero.c_str());
    // Runs of one level number and index share a seed, so they share a layout: a seed several heroes
    // got stuck on points at the layout (or the bot's way through it), not at the heroes.
    std::map<std::pair<int, uint64_t>, int> bySeed;
    for (const RunRecord& r : records)
      if (r.outcome.result == RunResult::Stuck) ++bySeed[{r.level, r.seed}];
    std::string shared;
    for (const auto& [key, n] : bySeed)
      if (n > 1)
        AppendItem(shared, "level " + std::to_string(key.first) + " seed " + std::to_string(key.second) + ": " +
                               std::to_string(n) + " heroes");
    if (!shared.empty()) std::printf("balance:   stuck on the same layout: %s\n", shared.c_str());
  }
  PrintTable(table, verdict);
  std::string misses;
  for (const std::string& m : verdict.level1Misses) AppendItem(misses, m);
  if (defeats == 0)
    std::printf("balance: no run was lost: the win rate cannot show difficulty, only the clear time can\n");
  if (!verdict.level1Ok && misses.empty()) misses = "level 1 was not played";
  std::printf("balance: level 1 won in at least %.0f%% of runs by every hero: %s%s%s\n", kLevelOneTarget * 100.0,
              verdict.level1Ok ? "yes" : "no", misses.empty() ? "" : ": ", misses.c_str());
  PrintRooms(o.heroes, rooms);
  std::printf("balance: difficulty rises with the level number: %s (%s)\n", verdict.rises ? "yes" : "no",
              verdict.risesWhy.c_str());
  for (const std::string& e : verdict.easierSteps) std::printf("balance:   easier than the level before: %s\n", e.c_str());
  std::printf("balance: wrote %s, %s, %s and %s\n", (out / "balance.csv").c_str(),
              (out / "balance_runs.csv").c_str(), (out / "balance_rooms.csv").c_str(), (out / "balance.svg").c_str());
  return 0;
}
