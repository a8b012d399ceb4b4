// Gathering, writing and judging the balance runs.
#include "BalanceTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/GameTypes.h"

namespace {
std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string Percent(double rate) { return Fixed(rate * 100.0, 0) + "%"; }

// Least-squares slope of y over x; zero with fewer than two distinct x.
double Slope(const std::vector<double>& x, const std::vector<double>& y) {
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
  return sxx > 0 ? sxy / sxx : 0.0;
}
}  // namespace

std::string HeroName(int heroType) {
  if (const char* n = EnumNames<HeroType>::Get()->NameOf(heroType)) return n;
  return std::to_string(heroType);
}

const BalanceCell* BalanceTable::Find(int hero, int level) const {
  for (const BalanceCell& c : cells)
    if (c.hero == hero && c.level == level) return &c;
  return nullptr;
}

BalanceTable Tabulate(const std::vector<int>& heroes, const std::vector<int>& levels,
                      const std::vector<RunRecord>& records) {
  BalanceTable t;
  t.heroes = heroes;
  t.levels = levels;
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
    if (it == t.cells.end()) continue;
    BalanceCell* c = &*it;
    const RunOutcome& o = r.outcome;
    switch (o.result) {
      case RunResult::Victory:
        ++c->wins;
        if (o.levelSeconds >= 0) {
          c->clearSecondsSum += o.levelSeconds;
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
  v.level1Ok = hasLevel1 && !t.heroes.empty();
  if (hasLevel1) {
    for (int h : t.heroes) {
      const BalanceCell* c = t.Find(h, 1);
      if (!c || !c->HasWinRate()) {
        v.level1Ok = false;
        v.level1Misses.push_back(HeroName(h) + " no runs");
      } else if (c->WinRate() + 1e-9 < level1Target) {
        v.level1Ok = false;
        v.level1Misses.push_back(HeroName(h) + " " + Percent(c->WinRate()) + " (" + std::to_string(c->wins) + "/" +
                                 std::to_string(c->Runs()) + ")");
      }
    }
  }

  std::vector<double> wx, wy, cx, cy;
  for (int l : t.levels) {
    LevelMean m;
    m.level = l;
    int rated = 0, timed = 0;
    for (int h : t.heroes) {
      const BalanceCell* c = t.Find(h, l);
      if (c && c->HasWinRate()) {
        m.winRate += c->WinRate();
        ++rated;
      }
      if (c && c->HasClearTime()) {
        m.clearSeconds += c->MeanClearSeconds();
        ++timed;
      }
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

  // Steps the wrong way, from one asked level number to the next: a higher win rate, or the same win rate
  // with a clear time more than a tenth shorter.
  constexpr double kEps = 1e-9;
  const LevelMean* prev = nullptr;
  for (const LevelMean& m : v.levels) {
    if (!m.hasWinRate) continue;
    if (prev && m.winRate > prev->winRate + kEps) {
      v.easierSteps.push_back("level " + std::to_string(m.level) + " won " + Percent(m.winRate) + " after " +
                              Percent(prev->winRate) + " at level " + std::to_string(prev->level));
    } else if (prev && std::abs(m.winRate - prev->winRate) <= kEps && m.hasClearTime && prev->hasClearTime &&
               m.clearSeconds < prev->clearSeconds * 0.9) {
      v.easierSteps.push_back("level " + std::to_string(m.level) + " cleared in " + Fixed(m.clearSeconds, 1) +
                              " s after " + Fixed(prev->clearSeconds, 1) + " s at level " + std::to_string(prev->level));
    }
    prev = &m;
  }

  if (wx.size() < 2) {
    v.risesWhy = "fewer than two level numbers with runs";
    return v;
  }
  const std::string slopes = "trend " + Fixed(v.winRateSlope * 100.0, 2) + " win-rate points and " +
                             Fixed(v.clearSecondsSlope, 2) + " s of clear time per level";
  if (!v.easierSteps.empty()) {
    v.risesWhy = std::to_string(v.easierSteps.size()) + " step(s) get easier; " + slopes;
  } else if (wy.front() - wy.back() > kEps) {
    v.rises = true;
    v.risesWhy = "the win rate never rises and falls from " + Percent(wy.front()) + " to " + Percent(wy.back()) + "; " +
                 slopes;
  } else if (cx.size() >= 2 && cy.back() > cy.front()) {
    v.rises = true;
    v.risesWhy = "the win rate stays at " + Percent(wy.front()) + " and the clear time grows from " +
                 Fixed(cy.front(), 1) + " s to " + Fixed(cy.back(), 1) + " s; " + slopes;
  } else {
    v.risesWhy = "neither the win rate falls nor the clear time grows; " + slopes;
  }
  return v;
}
