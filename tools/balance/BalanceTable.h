// The balance runs gathered per hero and level number, written as CSV, and what they say about the curve.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "RunOutcome.h"

struct RunRecord {
  int hero = 0;
  int level = 0;
  int index = 0;
  uint64_t seed = 0;
  RunOutcome outcome;
};

struct BalanceCell {
  int hero = 0, level = 0;
  int wins = 0, defeats = 0, stuck = 0;
  int failed = 0;  // runs that say nothing about balance; not counted anywhere else
  double clearSecondsSum = 0.0;
  double clearSecondsSquares = 0.0;  // sum of squared clear times, for the spread
  int clearTimes = 0;
  double defeatSecondsSum = 0.0;
  int defeatTimes = 0;

  // Runs that count: every run that reached the level and ended in a win, a loss or the bot giving up.
  int Runs() const { return wins + defeats + stuck; }
  bool HasWinRate() const { return Runs() > 0; }
  double WinRate() const { return Runs() > 0 ? static_cast<double>(wins) / Runs() : 0.0; }
  bool HasClearTime() const { return clearTimes > 0; }
  double MeanClearSeconds() const { return clearTimes > 0 ? clearSecondsSum / clearTimes : 0.0; }
  bool HasDefeatTime() const { return defeatTimes > 0; }
  double MeanDefeatSeconds() const { return defeatTimes > 0 ? defeatSecondsSum / defeatTimes : 0.0; }
};

struct BalanceTable {
  std::vector<int> heroes, levels;
  std::vector<BalanceCell> cells;  // heroes.size() x levels.size(), hero-major
  // Runs of one level number and index share a seed, so every hero met the same layout there. Per level
  // and index, the counted runs and wins of all heroes: a layout, not a run, is the unit of chance.
  struct Layout {
    int level = 0, index = 0, runs = 0, wins = 0;
  };
  std::vector<Layout> layouts;
  const BalanceCell* Find(int hero, int level) const;
};

// Records of heroes or levels outside the lists are ignored.
BalanceTable Tabulate(const std::vector<int>& heroes, const std::vector<int>& levels,
                      const std::vector<RunRecord>& records);

// One line per hero and level: hero,hero_name,level,runs,wins,defeats,stuck,failed,win_rate,mean_clear_s,
// mean_defeat_s. A rate or time with nothing to average over is left empty.
std::string BalanceCsv(const BalanceTable& table);
// One line per run, with its seed, so any run can be played again by hand.
std::string RunsCsv(std::vector<RunRecord> records);

struct LevelMean {
  int level = 0;
  bool hasWinRate = false, hasClearTime = false;
  double winRate = 0.0;      // mean over the heroes with runs, each hero weighing the same
  double clearSeconds = 0.0; // mean over the heroes with a win
  // Every hero's runs taken together, for telling a real step from the luck of the draw.
  int runs = 0, wins = 0;
  double winRateVariance = 0.0;  // of the pooled win rate, counting heroes on one layout as one draw
  int clearTimes = 0;
  double clearSpread = 0.0;  // standard deviation of one clear time
};

struct BalanceVerdict {
  // Level 1 won in at least the target share of runs by every hero (false when level 1 was not played).
  bool level1Ok = false;
  std::vector<std::string> level1Misses;  // "Thor 67% (2/3)" or "Thor no runs"
  // Difficulty rises with the level number: no step from one asked level to the next gets easier (see
  // easierSteps), and the last level is won less often than the first, or as often but more slowly.
  // Levels are sampled, not known: a difference counts only when it is larger than the luck of the draw
  // would give (1.96 standard errors of the difference, every hero's runs pooled, and runs on one layout
  // not taken as independent; each step of a curve of k steps at the 5%/k level), so a plateau of levels
  // that play alike does not read as a staircase of random steps.
  bool rises = false;
  std::string risesWhy;
  double winRateSlope = 0.0;      // per level number
  double clearSecondsSlope = 0.0; // per level number
  std::vector<LevelMean> levels;
  // Steps that get easier beyond that noise: a higher mean win rate than the level before, or a win rate
  // no lower with a clear time more than a tenth shorter.
  std::vector<std::string> easierSteps;
};

// A new player's first level: any hero may be the one a mutagen brings, so every hero must win it nearly always.
constexpr double kLevelOneTarget = 0.97;
// A regular room can be the first of any level, so the starting hero must win each one nearly always too.
constexpr double kRoomTarget = 0.95;
constexpr int kStartingHero = 1;

BalanceVerdict Judge(const BalanceTable& table, double level1Target = kLevelOneTarget);

// "Nulk", "Thor", ...: the hero type's own name, or its number.
std::string HeroName(int heroType);

// Every room fight of every counted run, per room template and hero. Each cleared room refills the hero's
// health, so one room fight stands for a level made of that room alone.
struct RoomCell {
  std::string room;
  int hero = 0;
  int fights = 0, lost = 0;
  double WinRate() const { return fights > 0 ? 1.0 - static_cast<double>(lost) / fights : 0.0; }
};
std::vector<RoomCell> TabulateRooms(const std::vector<int>& heroes, const std::vector<RunRecord>& records);
// room,hero,hero_name,fights,won,lost,win_rate; rooms by name, heroes in the given order.
std::string RoomsCsv(const std::vector<RoomCell>& rooms);
// Rooms the hero won less often than the target ("RoomHall 90% (18/20)"); rooms it never fought in are not
// judged. Empty means every room the hero fought in passed.
std::vector<std::string> RoomMisses(const std::vector<RoomCell>& rooms, int hero, double target);
