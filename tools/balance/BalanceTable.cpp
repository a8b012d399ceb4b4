// Gathering, writing and judging the balance runs.
#include "BalanceTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "game/GameTypes.h"

namespace {
// Turns single run records into tables, CSV text and a verdict on difficulty. Tabulate sorts the
// records into hero-and-level cells and also tallies wins per layout. Judge averages the cells by
// level, then compares successive levels and the two ends against the noise that sampling would
// give, using the layout tallies for the win-rate part. TabulateRooms and RoomMisses do the
// counting and the target check for single rooms. Failed runs are counted in their cell but kept
// out of the layout and room tallies.
std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string Percent(double rate) { return Fixed(rate * 100.0, 0) + "%"; }

// Least-squares slope of y over x; zero with fewer than two distinct x.
double Slope(const std::vector<double>& x, const std::vector<double>& y) {
  // x and y must have equal length. For x 1, 3, 5 and y 1.0, 0.9, 0.8, sxy is -0.4 and sxx is 8,
  // so the slope is -0.05 per level.
  const size_t n = x.size();
  if (n < 2) return 0.0;
  double mx = 0, my = 0;
  for (size_t i = 0; i < n; ++i) {
    mx += x[i];
    my += y[i];
  }
  mx /= n;
  my /= n;
  double sxy = 0, sxx = 0;
  for (size_t i = 0; i < n; ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
  }
  // sxx is zero when the x values are all the same, and the division would have no meaning.
  return sxx > 0 ? sxy / sxx : 0.0;
}

// 95% two-sided: a difference smaller than this many standard errors is what sampling alone gives.
constexpr double kNoise = 1.96;

// The same, when `tests` differences are looked at together (every step of a curve): each must clear
// 5% / tests, or a long plateau of levels that play alike shows a "step" by chance alone (Bonferroni).
double FamilyNoise(int tests) {
  // Also takes the 0 or -1 that Judge passes when fewer than two levels have a win rate.
  if (tests <= 1) return kNoise;
  // Finds z by bisection. Four tests give alpha 0.0125 and z of about 2.50 instead of 1.96. lo
  // stays where the tail is still too large, and sixty halvings shrink the interval of 10 to the
  // limit of a double.
  const double alpha = 0.05 / tests;
  double lo = 0.0, hi = 10.0;  // P(|Z| > z) = erfc(z / sqrt 2) falls with z
  for (int i = 0; i < 60; ++i) {
    const double mid = 0.5 * (lo + hi);
    (std::erfc(mid / std::sqrt(2.0)) > alpha ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// Standard error of the difference between two levels' pooled win rates.
double WinRateNoise(const LevelMean& a, const LevelMean& b) {
  // Variances of independent estimates add, so the two levels are treated as independent of each
  // other.
  return std::sqrt(a.winRateVariance + b.winRateVariance);
}

// Variance of a level's pooled win rate. Heroes that played the same layout do not give independent
// draws (a layout that kills one hero tends to kill others), so the runs are grouped by layout (the
// usual clustered estimate); never below the variance of independent runs.
double PooledWinRateVariance(const BalanceTable& t, const LevelMean& m) {
  // The caller must make sure m.runs is above zero. The rate is taken from wins and runs because
  // m.winRate is still an undivided sum when Judge calls this.
  const double n = m.runs, p = m.wins / n;
  const double independent = p * (1.0 - p) / n;
  double squares = 0.0;
  int clusters = 0;
  for (const BalanceTable::Layout& l : t.layouts) {
    if (l.level != m.level || l.runs == 0) continue;
    // How far the layout's wins lie from what the level's overall rate predicts. Two layouts of 8
    // runs, one all won and one all lost, give +4 and -4: the clustered variance is 32 / 256 * 2 =
    // 0.25, against 0.0156 for independent runs.
    const double d = l.wins - p * l.runs;
    squares += d * d;
    ++clusters;
  }
  // One layout says nothing about the spread between layouts, and clusters - 1 would be zero
  // below.
  if (clusters < 2) return independent;
  const double clustered = squares / (n * n) * clusters / (clusters - 1);
  return std::max(independent, clustered);
}

// Standard error of the difference between two levels' mean clear times.
double ClearTimeNoise(const LevelMean& a, const LevelMean& b) {
  // Squared standard error of one mean. It divides by clearTimes, so callers check hasClearTime on
  // both levels first.
  auto var = [](const LevelMean& m) { return m.clearSpread * m.clearSpread / m.clearTimes; };
  return std::sqrt(var(a) + var(b));
}

// True only for a fall beyond the noise; swapping the arguments asks about a rise. The 1e-9
// matters when both variances are zero, as with two levels fully won, where rounding alone could
// pass for a difference.
bool RateFalls(const LevelMean& from, const LevelMean& to, double noise = kNoise) {
  return from.winRate - to.winRate > noise * WinRateNoise(from, to) + 1e-9;
}
}  // namespace

namespace {
// The heroes' display names, as the game shows them, read once from the shipped hero catalogue: a report is
// read by people, who know the heroes by those names, not by their type identifiers.
const std::map<std::string, std::string>& DisplayNames() {
  static const std::map<std::string, std::string> names = [] {
    std::map<std::string, std::string> m;
    std::ifstream f(std::string(GAME_SOURCE_DIR) + "/assets/data/SkinsStorage.json");
    // With exceptions turned off, a missing or malformed file gives a discarded value instead of a
    // throw. The check below then returns an empty map and HeroName falls back to identifiers.
    const nlohmann::json j = nlohmann::json::parse(f, nullptr, false);
    if (!j.is_object() || !j.contains("heroes") || !j["heroes"].is_array()) return m;
    // Entries without both strings are skipped. emplace does not overwrite, so the first name
    // listed for a type wins.
    for (const nlohmann::json& h : j["heroes"])
      if (h.is_object() && h.value("heroType", "").size() && h.value("heroName", "").size())
        m.emplace(h.value("heroType", ""), h.value("heroName", ""));
    return m;
  }();
  return names;
}
}  // namespace

std::string HeroName(int heroType) {
  // A number outside the enum has no name and is printed as the number itself.
  const char* id = EnumNames<HeroType>::Get()->NameOf(heroType);
  if (!id) return std::to_string(heroType);
  // Without the catalogue (a moved source tree) the type identifier still tells the heroes apart.
  const auto it = DisplayNames().find(id);
  return it != DisplayNames().end() ? it->second : id;
}

const BalanceCell* BalanceTable::Find(int hero, int level) const {
  // Returns a pointer into cells, valid only while that vector is not changed, or null for a pair
  // that was not tabulated.
  for (const BalanceCell& c : cells)
    if (c.hero == hero && c.level == level) return &c;
  return nullptr;
}

BalanceTable Tabulate(const std::vector<int>& heroes, const std::vector<int>& levels,
                      const std::vector<RunRecord>& records) {
  BalanceTable t;
  t.heroes = heroes;
  t.levels = levels;
  // Cells are made up front for the asked pairs, hero by hero, so a pair without runs still gets
  // its CSV row, with zero counts.
  for (int h : heroes)
    for (int l : levels) {
      BalanceCell c;
      c.hero = h;
      c.level = l;
      t.cells.push_back(c);
    }
  for (const RunRecord& r : records) {
    auto it = std::find_if(t.cells.begin(), t.cells.end(),
                           [&r](const BalanceCell& c) { return c.hero == r.hero && c.level == r.level; });
    // Records for a hero or level that was not asked for are dropped here, before they can reach
    // the layout tallies.
    if (it == t.cells.end()) continue;
    BalanceCell* c = &*it;
    const RunOutcome& o = r.outcome;
    // A stuck run counts as a run that was not won. The tally is shared by the heroes that played
    // this level and index, which is what PooledWinRateVariance groups by.
    if (o.result != RunResult::Failed) {
      auto l = std::find_if(t.layouts.begin(), t.layouts.end(), [&r](const BalanceTable::Layout& x) {
        return x.level == r.level && x.index == r.index;
      });
      // The insert may move the layouts, but c points into cells, which no longer grows.
      if (l == t.layouts.end()) l = t.layouts.insert(t.layouts.end(), {r.level, r.index, 0, 0});
      ++l->runs;
      l->wins += o.result == RunResult::Victory ? 1 : 0;
    }
    switch (o.result) {
      case RunResult::Victory:
        ++c->wins;
        // A negative time means none was recorded. The win still counts, so clearTimes can be
        // smaller than wins; the squares are kept for the spread in Judge.
        if (o.levelSeconds >= 0) {
          c->clearSecondsSum += o.levelSeconds;
          c->clearSecondsSquares += o.levelSeconds * o.levelSeconds;
          ++c->clearTimes;
        }
        break;
      case RunResult::Defeat:
        ++c->defeats;
        if (o.levelSeconds >= 0) {
          c->defeatSecondsSum += o.levelSeconds;
          ++c->defeatTimes;
        }
        break;
      case RunResult::Stuck: ++c->stuck; break;
      case RunResult::Failed: ++c->failed; break;
    }
  }
  return t;
}

std::string BalanceCsv(const BalanceTable& t) {
  std::string out = "hero,hero_name,level,runs,wins,defeats,stuck,failed,win_rate,mean_clear_s,mean_defeat_s\n";
  for (const BalanceCell& c : t.cells) {
    out += std::to_string(c.hero) + "," + HeroName(c.hero) + "," + std::to_string(c.level) + "," +
           std::to_string(c.Runs()) + "," + std::to_string(c.wins) + "," + std::to_string(c.defeats) + "," +
           std::to_string(c.stuck) + "," + std::to_string(c.failed) + ",";
    // A missing value leaves the field empty, so it cannot be read as a rate or time of zero.
    out += c.HasWinRate() ? Fixed(c.WinRate(), 3) : "";
    out += ",";
    out += c.HasClearTime() ? Fixed(c.MeanClearSeconds(), 1) : "";
    out += ",";
    out += c.HasDefeatTime() ? Fixed(c.MeanDefeatSeconds(), 1) : "";
    out += "\n";
  }
  return out;
}

std::string RunsCsv(std::vector<RunRecord> records) {
  // The records are a copy, so the caller's order is untouched. Sorting makes the rows independent
  // of the order in which the records arrive.
  std::sort(records.begin(), records.end(), [](const RunRecord& a, const RunRecord& b) {
    if (a.hero != b.hero) return a.hero < b.hero;
    if (a.level != b.level) return a.level < b.level;
    return a.index < b.index;
  });
  std::string out = "hero,hero_name,level,run,seed,result,level_s,problem\n";
  for (const RunRecord& r : records) {
    std::string problem = r.outcome.problem;
    // One CSV field: quoted, with its quotes doubled and no line breaks.
    std::string q = "\"";
    for (char ch : problem) {
      if (ch == '"') q += "\"\"";
      else if (ch == '\n' || ch == '\r') q += ' ';
      else q += ch;
    }
    q += "\"";
    // Negative times and empty problems become empty fields; only a problem with text is written
    // in quotes.
    out += std::to_string(r.hero) + "," + HeroName(r.hero) + "," + std::to_string(r.level) + "," +
           std::to_string(r.index) + "," + std::to_string(r.seed) + "," + RunResultName(r.outcome.result) + "," +
           (r.outcome.levelSeconds >= 0 ? Fixed(r.outcome.levelSeconds, 2) : std::string()) + "," +
           (problem.empty() ? std::string() : q) + "\n";
  }
  return out;
}

BalanceVerdict Judge(const BalanceTable& t, double level1Target) {
  BalanceVerdict v;
  const bool hasLevel1 = std::find(t.levels.begin(), t.levels.end(), 1) != t.levels.end();
  // Stays false when level 1 was not asked for or there are no heroes, because nothing then shows
  // that the target is met.
  v.level1Ok = hasLevel1 && !t.heroes.empty();
  if (hasLevel1) {
    for (int h : t.heroes) {
      const BalanceCell* c = t.Find(h, 1);
      // A hero without counted runs at level 1 fails the check instead of being passed over.
      if (!c || !c->HasWinRate()) {
        v.level1Ok = false;
        v.level1Misses.push_back(HeroName(h) + " no runs");
      } else if (c->WinRate() + 1e-9 < level1Target) {
        // The small allowance in the test lets a rate equal to the target pass despite rounding. A
        // miss reads like "67% (2/3)" after the name.
        v.level1Ok = false;
        v.level1Misses.push_back(HeroName(h) + " " + Percent(c->WinRate()) + " (" + std::to_string(c->wins) + "/" +
                                 std::to_string(c->Runs()) + ")");
      }
    }
  }

  // These hold only levels that have a value, so a gap does not pull the slope towards zero.
  std::vector<double> wx, wy, cx, cy;
  for (int l : t.levels) {
    LevelMean m;
    m.level = l;
    int rated = 0, timed = 0;
    double sum = 0.0, squares = 0.0;
    for (int h : t.heroes) {
      const BalanceCell* c = t.Find(h, l);
      if (c && c->HasWinRate()) {
        // Sums the heroes' rates, divided by rated further down, so heroes weigh the same whatever
        // their run counts: 1 of 1 and 0 of 3 average 0.5, while the pooled rate is 0.25.
        m.winRate += c->WinRate();
        ++rated;
        m.runs += c->Runs();
        m.wins += c->wins;
      }
      if (c && c->HasClearTime()) {
        m.clearSeconds += c->MeanClearSeconds();
        ++timed;
        m.clearTimes += c->clearTimes;
        sum += c->clearSecondsSum;
        squares += c->clearSecondsSquares;
      }
    }
    if (m.runs > 0) m.winRateVariance = PooledWinRateVariance(t, m);
    // Sample deviation over the level's pooled times, from the running sums: 10 s and 14 s give
    // (296 - 2 * 144) / 1 = 8, so about 2.83 s. Rounding can make the difference slightly
    // negative, hence the floor at zero before the root.
    if (m.clearTimes > 1) {
      const double mean = sum / m.clearTimes;
      m.clearSpread = std::sqrt(std::max(0.0, (squares - m.clearTimes * mean * mean) / (m.clearTimes - 1)));
    }
    m.hasWinRate = rated > 0;
    m.hasClearTime = timed > 0;
    if (rated) {
      m.winRate /= rated;
      wx.push_back(l);
      wy.push_back(m.winRate);
    }
    if (timed) {
      m.clearSeconds /= timed;
      cx.push_back(l);
      cy.push_back(m.clearSeconds);
    }
    v.levels.push_back(m);
  }
  v.winRateSlope = Slope(wx, wy);
  v.clearSecondsSlope = Slope(cx, cy);

  // Steps the wrong way, from one asked level number to the next, larger than sampling explains.
  int steps = -1;
  // The count starts at -1 because five rated levels have four steps between them.
  for (const LevelMean& m : v.levels) steps += m.hasWinRate ? 1 : 0;
  const double stepNoise = FamilyNoise(steps);
  // These point into v.levels, so nothing may be added to it from here on.
  const LevelMean* prev = nullptr;
  const LevelMean* first = nullptr;
  const LevelMean* last = nullptr;
  for (const LevelMean& m : v.levels) {
    // A level without a win rate is passed over, so the next one is compared with the last rated
    // level.
    if (!m.hasWinRate) continue;
    // The arguments are reversed on purpose: a fall from this level back to the previous one is a
    // rise in win rate, which means an easier step.
    if (prev && RateFalls(m, *prev, stepNoise)) {
      v.easierSteps.push_back("level " + std::to_string(m.level) + " won " + Percent(m.winRate) + " after " +
                              Percent(prev->winRate) + " at level " + std::to_string(prev->level));
    } else if (prev && m.winRate + 1e-9 >= prev->winRate && m.hasClearTime && prev->hasClearTime &&
               m.clearSeconds < prev->clearSeconds * 0.9 &&
               prev->clearSeconds - m.clearSeconds > stepNoise * ClearTimeNoise(*prev, m)) {
      // Faster clears count as easier only if the win rate did not drop, the time fell by more
      // than a tenth and the fall exceeds the noise. From 60 s, 55 s is not enough, while 50 s
      // passes the tenth and goes on to the noise test.
      v.easierSteps.push_back("level " + std::to_string(m.level) + " cleared in " + Fixed(m.clearSeconds, 1) +
                              " s after " + Fixed(prev->clearSeconds, 1) + " s at level " + std::to_string(prev->level));
    }
    prev = &m;
    if (!first) first = &m;
    last = &m;
  }

  // Past this check first and last are set and differ, so the code below may dereference them.
  if (wx.size() < 2) {
    v.risesWhy = "fewer than two level numbers with runs";
    return v;
  }
  const std::string slopes = "trend " + Fixed(v.winRateSlope * 100.0, 2) + " win-rate points and " +
                             Fixed(v.clearSecondsSlope, 2) + " s of clear time per level";
  // One easier step is enough to deny a rise, however clear the overall trend is.
  if (!v.easierSteps.empty()) {
    v.risesWhy = std::to_string(v.easierSteps.size()) + " step(s) get easier; " + slopes;
  } else if (RateFalls(*first, *last)) {
    // First against last is a single comparison, so it uses the plain 1.96 and not the stricter
    // factor for the steps.
    v.rises = true;
    v.risesWhy = "the win rate never rises and falls from " + Percent(first->winRate) + " to " +
                 Percent(last->winRate) + "; " + slopes;
  } else if (first->hasClearTime && last->hasClearTime && first != last &&
             last->clearSeconds - first->clearSeconds > kNoise * ClearTimeNoise(*first, *last) + 1e-9) {
    // Reached only when the win rate shows no clear fall, so clear time decides, as when nearly
    // all runs are won.
    v.rises = true;
    v.risesWhy = "the win rate stays near " + Percent(first->winRate) + " and the clear time grows from " +
                 Fixed(first->clearSeconds, 1) + " s to " + Fixed(last->clearSeconds, 1) + " s; " + slopes;
  } else {
    v.risesWhy = "neither the win rate falls nor the clear time grows by more than chance; " + slopes;
  }
  return v;
}

std::vector<RoomCell> TabulateRooms(const std::vector<int>& heroes, const std::vector<RunRecord>& records) {
  std::vector<RoomCell> cells;
  for (const RunRecord& r : records) {
    // Stuck runs stay in: the room fights they recorded still count.
    if (r.outcome.result == RunResult::Failed) continue;
    if (std::find(heroes.begin(), heroes.end(), r.hero) == heroes.end()) continue;
    for (const RoomFight& f : r.outcome.rooms) {
      auto it = std::find_if(cells.begin(), cells.end(),
                             [&](const RoomCell& c) { return c.room == f.room && c.hero == r.hero; });
      // Cells appear with the first fight, so unlike Tabulate a hero and room that never met get
      // no row.
      if (it == cells.end()) it = cells.insert(cells.end(), RoomCell{f.room, r.hero, 0, 0});
      ++it->fights;
      it->lost += f.lost ? 1 : 0;
    }
  }
  // Rank is the position in the asked list, so rows follow the caller's hero order within a room.
  // The filter above ensures each hero here is found.
  auto heroRank = [&heroes](int h) { return std::find(heroes.begin(), heroes.end(), h) - heroes.begin(); };
  std::sort(cells.begin(), cells.end(), [&](const RoomCell& a, const RoomCell& b) {
    return a.room != b.room ? a.room < b.room : heroRank(a.hero) < heroRank(b.hero);
  });
  return cells;
}

std::string RoomsCsv(const std::vector<RoomCell>& rooms) {
  std::string out = "room,hero,hero_name,fights,won,lost,win_rate\n";
  for (const RoomCell& c : rooms)
    out += c.room + "," + std::to_string(c.hero) + "," + HeroName(c.hero) + "," + std::to_string(c.fights) + "," +
           std::to_string(c.fights - c.lost) + "," + std::to_string(c.lost) + "," + Fixed(c.WinRate(), 3) + "\n";
  return out;
}

std::vector<std::string> RoomMisses(const std::vector<RoomCell>& rooms, int hero, double target) {
  std::vector<std::string> misses;
  // Keeps the order of rooms and uses the same allowance as Judge, so a rate equal to the target
  // is not a miss.
  for (const RoomCell& c : rooms)
    if (c.hero == hero && c.fights > 0 && c.WinRate() + 1e-9 < target)
      misses.push_back(c.room + " " + Percent(c.WinRate()) + " (" + std::to_string(c.fights - c.lost) + "/" +
                       std::to_string(c.fights) + ")");
  return misses;
}
