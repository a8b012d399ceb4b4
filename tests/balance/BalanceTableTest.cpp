// Gathering the runs per hero and level, the CSV files, the two verdicts and the chart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>

#include "../../tools/balance/BalanceChart.h"
#include "../../tools/balance/BalanceTable.h"
#include "game/GameTypes.h"

namespace {

RunRecord Record(int hero, int level, RunResult result, double seconds = -1.0, int index = 0) {
  RunRecord r;
  r.hero = hero;
  r.level = level;
  r.index = index;
  r.seed = 100 + index;
  r.outcome.result = result;
  r.outcome.levelSeconds = seconds;
  if (result == RunResult::Failed) r.outcome.problem = "exit code 1: bad \"data\"";
  return r;
}

// Every hero wins level l in runs-per-cell minus losses[l] of its runs, clearing in times[l] seconds.
// Each hero loses on other layouts (run indices) than the hero before it, as far as there are enough, so
// the losses are as good as independent draws.
std::vector<RunRecord> Curve(const std::vector<int>& heroes, const std::vector<int>& levels, int runs,
                             const std::vector<int>& losses, const std::vector<double>& times) {
  std::vector<RunRecord> r;
  for (size_t hi = 0; hi < heroes.size(); ++hi)
    for (size_t li = 0; li < levels.size(); ++li)
      for (int i = 0; i < runs; ++i) {
        const bool lost = (i + static_cast<int>(hi) * losses[li]) % runs < losses[li];
        r.push_back(lost ? Record(heroes[hi], levels[li], RunResult::Defeat, 20.0, i)
                         : Record(heroes[hi], levels[li], RunResult::Victory, times[li], i));
      }
  return r;
}

TEST(BalanceTable, CellsCountEachResultAndAverageOnlyWhatTheyHave) {
  const std::vector<RunRecord> runs = {
      Record(1, 1, RunResult::Victory, 10.0), Record(1, 1, RunResult::Victory, 20.0), Record(1, 1, RunResult::Defeat, 5.0),
      Record(1, 1, RunResult::Stuck),         Record(1, 1, RunResult::Failed),        Record(1, 1, RunResult::Victory),  // no time
      Record(2, 1, RunResult::Failed),        Record(9, 1, RunResult::Victory, 1.0),  Record(1, 7, RunResult::Victory, 1.0),
  };
  const BalanceTable t = Tabulate({1, 2}, {1, 5}, runs);
  ASSERT_EQ(t.cells.size(), 4u);
  const BalanceCell* c = t.Find(1, 1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->wins, 3);
  EXPECT_EQ(c->defeats, 1);
  EXPECT_EQ(c->stuck, 1);
  EXPECT_EQ(c->failed, 1);
  EXPECT_EQ(c->Runs(), 5);  // a failed run is not counted; a stuck one is, as not won
  EXPECT_DOUBLE_EQ(c->WinRate(), 0.6);
  EXPECT_DOUBLE_EQ(c->MeanClearSeconds(), 15.0);
  EXPECT_DOUBLE_EQ(c->MeanDefeatSeconds(), 5.0);
  const BalanceCell* onlyFailed = t.Find(2, 1);
  EXPECT_FALSE(onlyFailed->HasWinRate());
  EXPECT_EQ(onlyFailed->failed, 1);
  EXPECT_FALSE(t.Find(2, 5)->HasWinRate());
  EXPECT_EQ(t.Find(9, 1), nullptr);  // heroes and levels not asked for are left out
  EXPECT_EQ(t.Find(1, 7), nullptr);

  EXPECT_EQ(BalanceCsv(t),
            "hero,hero_name,level,runs,wins,defeats,stuck,failed,win_rate,mean_clear_s,mean_defeat_s\n"
            "1,Brawn,1,5,3,1,1,1,0.600,15.0,5.0\n"
            "1,Brawn,5,0,0,0,0,0,,,\n"
            "2,Stormcaller,1,0,0,0,0,1,,,\n"
            "2,Stormcaller,5,0,0,0,0,0,,,\n");
}

TEST(BalanceTable, TheRunListIsOrderedAndQuotesProblems) {
  const std::string csv = RunsCsv({Record(2, 5, RunResult::Failed, -1, 1), Record(2, 1, RunResult::Victory, 12.25, 0),
                                   Record(1, 5, RunResult::Stuck, -1, 2)});
  EXPECT_EQ(csv,
            "hero,hero_name,level,run,seed,result,level_s,problem\n"
            "1,Brawn,5,2,102,stuck,,\n"
            "2,Stormcaller,1,0,100,victory,12.25,\n"
            "2,Stormcaller,5,1,101,failed,,\"exit code 1: bad \"\"data\"\"\"\n");
}

TEST(BalanceTable, LevelOneNeedsNinetyPercentFromEveryHero) {
  struct Case {
    const char* name;
    std::vector<RunRecord> runs;
    std::vector<int> levels;
    bool ok;
    std::vector<std::string> misses;
  };
  std::vector<RunRecord> nineOfTen, eightOfTen;
  for (int i = 0; i < 10; ++i) {
    nineOfTen.push_back(Record(1, 1, i < 9 ? RunResult::Victory : RunResult::Stuck, 10, i));
    nineOfTen.push_back(Record(2, 1, RunResult::Victory, 10, i));
    eightOfTen.push_back(Record(1, 1, RunResult::Victory, 10, i));
    eightOfTen.push_back(Record(2, 1, i < 8 ? RunResult::Victory : RunResult::Defeat, 10, i));
  }
  const Case cases[] = {
      {"exactly 90%", nineOfTen, {1, 5}, true, {}},
      {"80%", eightOfTen, {1, 5}, false, {"Stormcaller 80% (8/10)"}},
      {"a hero without runs", {Record(1, 1, RunResult::Victory), Record(2, 1, RunResult::Failed)}, {1}, false, {"Stormcaller no runs"}},
      {"level 1 not played", {Record(1, 5, RunResult::Victory), Record(2, 5, RunResult::Victory)}, {5}, false, {}},
  };
  for (const Case& c : cases) {
    const BalanceVerdict v = Judge(Tabulate({1, 2}, c.levels, c.runs), 0.9);
    EXPECT_EQ(v.level1Ok, c.ok) << c.name;
    EXPECT_EQ(v.level1Misses, c.misses) << c.name;
  }
}

TEST(BalanceTable, TheCurveRisesOnlyWhenNoStepGetsEasier) {
  const std::vector<int> heroes{1, 2, 3};
  const std::vector<int> levels{1, 5, 10, 20};
  struct Case {
    const char* name;
    std::vector<int> losses;  // of 10 runs, per level
    std::vector<double> times;
    bool rises;
    size_t easierSteps;
  };
  const Case cases[] = {
      {"win rate falls", {0, 1, 1, 4}, {10, 10, 10, 10}, true, 0},
      {"win rate flat, time grows", {0, 0, 0, 0}, {10, 10, 20, 40}, true, 0},
      {"flat time dips a little", {0, 0, 0, 0}, {10, 20, 19, 40}, true, 0},
      {"flat time dips by more than a tenth", {0, 0, 0, 0}, {10, 20, 17, 40}, false, 1},
      {"falls overall but one step easier", {0, 4, 0, 5}, {10, 10, 10, 10}, false, 1},
      {"flat in both", {2, 2, 2, 2}, {10, 10, 10, 10}, false, 0},
      {"gets easier", {9, 6, 3, 0}, {10, 10, 10, 10}, false, 3},
      // 30 runs a level: 50% to 60% and 60% to 80% are within what sampling gives, 80% to 100% is not.
      {"gets easier, beyond chance only at the last step", {5, 4, 2, 0}, {10, 10, 10, 10}, false, 1},
      // A wobble on a plateau (27/30, 30/30, 27/30) is chance; the fall to 12/30 at the end is not.
      {"a wobble on a plateau, then a fall", {1, 0, 1, 6}, {10, 10, 10, 10}, true, 0},
      {"a fall within chance (30/30 to 27/30)", {0, 0, 0, 1}, {10, 10, 10, 10}, false, 0},
  };
  for (const Case& c : cases) {
    const BalanceVerdict v = Judge(Tabulate(heroes, levels, Curve(heroes, levels, 10, c.losses, c.times)));
    EXPECT_EQ(v.rises, c.rises) << c.name << ": " << v.risesWhy;
    EXPECT_EQ(v.easierSteps.size(), c.easierSteps) << c.name << ": " << v.risesWhy;
    EXPECT_FALSE(v.risesWhy.empty()) << c.name;
    ASSERT_EQ(v.levels.size(), levels.size());
  }
  const BalanceVerdict one = Judge(Tabulate(heroes, {1}, Curve(heroes, {1}, 3, {0}, {10})));
  EXPECT_FALSE(one.rises);

  // Level means weigh each hero the same, and skip a hero with no runs at that level.
  std::vector<RunRecord> r = Curve({1}, {1, 5}, 4, {0, 2}, {10, 30});
  for (int i = 0; i < 2; ++i) r.push_back(Record(2, 1, RunResult::Defeat, 5, i));
  const BalanceVerdict v = Judge(Tabulate({1, 2}, {1, 5}, r));
  EXPECT_DOUBLE_EQ(v.levels[0].winRate, 0.5);
  EXPECT_DOUBLE_EQ(v.levels[0].clearSeconds, 10.0);
  EXPECT_DOUBLE_EQ(v.levels[1].winRate, 0.5);
  EXPECT_DOUBLE_EQ(v.levels[1].clearSeconds, 30.0);
}

TEST(BalanceTable, ALongPlateauNeedsABiggerStepThanOnePair) {
  // 26/30 then 30/30 is 2.2 standard errors: a step between two levels looked at alone, but not one of
  // nineteen steps along a plateau of levels won 28/30, where one such gap is expected by chance.
  const BalanceVerdict pair = Judge(Tabulate({1}, {5, 6}, Curve({1}, {5, 6}, 30, {4, 0}, {10, 10})));
  EXPECT_EQ(pair.easierSteps.size(), 1u) << pair.risesWhy;
  std::vector<int> levels, losses(20, 2);
  for (int l = 1; l <= 20; ++l) levels.push_back(l);
  losses[9] = 4;
  losses[10] = 0;
  std::vector<double> times(20, 10.0);
  const BalanceVerdict plateau = Judge(Tabulate({1}, levels, Curve({1}, levels, 30, losses, times)));
  EXPECT_TRUE(plateau.easierSteps.empty()) << plateau.risesWhy;
  // A real step on the same plateau still shows: 22/30 then 30/30.
  losses[9] = 8;
  const BalanceVerdict step = Judge(Tabulate({1}, levels, Curve({1}, levels, 30, losses, times)));
  EXPECT_EQ(step.easierSteps.size(), 1u) << step.risesWhy;
}

TEST(BalanceTable, AClearTimeDipCountsOnlyBeyondItsSpread) {
  // Level 10 is cleared 15% faster than level 5 on average in both tables; only the one whose times
  // barely vary makes that an easier step.
  auto table = [](double spread) {
    std::vector<RunRecord> r;
    for (int i = 0; i < 20; ++i) {
      const double s = i % 2 ? spread : -spread;
      r.push_back(Record(1, 5, RunResult::Victory, 20.0 + s, i));
      r.push_back(Record(1, 10, RunResult::Victory, 17.0 + s, i));
    }
    return Tabulate({1}, {5, 10}, r);
  };
  const BalanceVerdict wide = Judge(table(10.0));
  EXPECT_TRUE(wide.easierSteps.empty()) << wide.risesWhy;
  EXPECT_NEAR(wide.levels[0].clearSpread, 10.0 * std::sqrt(20.0 / 19.0), 1e-9);
  const BalanceVerdict narrow = Judge(table(0.5));
  EXPECT_EQ(narrow.easierSteps.size(), 1u) << narrow.risesWhy;
  EXPECT_FALSE(narrow.rises);
}

TEST(BalanceTable, LossesOnSharedLayoutsCountAsFewerDraws) {
  // Four heroes, ten layouts a level. Level 5 is lost 8 times in 40 runs, level 10 never. Spread over
  // eight layouts, one hero each, that is a real step; all on two layouts that beat every hero, it is two
  // unlucky layouts of ten, which sampling gives easily.
  auto table = [](bool shared) {
    std::vector<RunRecord> r;
    for (int h = 1; h <= 4; ++h)
      for (int i = 0; i < 10; ++i) {
        const bool lost = shared ? i < 2 : (i - 2 * (h - 1) == 0 || i - 2 * (h - 1) == 1);
        r.push_back(Record(h, 5, lost ? RunResult::Defeat : RunResult::Victory, 10, i));
        r.push_back(Record(h, 10, RunResult::Victory, 10, i));
      }
    return Tabulate({1, 2, 3, 4}, {5, 10}, r);
  };
  const BalanceVerdict spread = Judge(table(false));
  EXPECT_EQ(spread.easierSteps.size(), 1u) << spread.risesWhy;
  const BalanceVerdict shared = Judge(table(true));
  EXPECT_TRUE(shared.easierSteps.empty()) << shared.risesWhy;
  EXPECT_DOUBLE_EQ(shared.levels[0].winRate, spread.levels[0].winRate);
  EXPECT_GT(shared.levels[0].winRateVariance, 1.5 * spread.levels[0].winRateVariance);
}

// The y of every marker drawn with a given colour, in drawing order.
std::vector<double> MarkerYs(const std::string& svg, const std::string& color) {
  std::vector<double> ys;
  const std::regex circle("<circle cx=\"[0-9.]+\" cy=\"([0-9.]+)\" r=\"[0-9.]+\" fill=\"" + color + "\"");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), circle); it != std::sregex_iterator(); ++it)
    ys.push_back(std::stod((*it)[1]));
  return ys;
}

TEST(BalanceChart, OneLineAndLegendEntryPerHeroWithGapsWhereThereIsNoData) {
  std::vector<RunRecord> runs = Curve({1, 2}, {1, 5, 10}, 2, {0, 1, 2}, {10, 20, 0});
  // Stormcaller has no counted run at level 5: its lines break there.
  runs.erase(std::remove_if(runs.begin(), runs.end(), [](const RunRecord& r) { return r.hero == 2 && r.level == 5; }),
             runs.end());
  const BalanceTable t = Tabulate({1, 2}, {1, 5, 10}, runs);
  const std::string svg = BalanceSvg(t, Judge(t), "a <subtitle> & more");
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
  EXPECT_NE(svg.find("</svg>\n"), std::string::npos);
  EXPECT_NE(svg.find("a &lt;subtitle&gt; &amp; more"), std::string::npos);
  EXPECT_NE(svg.find(">1 Brawn<"), std::string::npos);
  EXPECT_NE(svg.find(">2 Stormcaller<"), std::string::npos);
  EXPECT_NE(svg.find(">all heroes<"), std::string::npos);

  // Brawn (circles): win rates 100%, 50%, 0% fall from the panel's top line to its bottom line, and the
  // times of the two won levels sit in the lower panel in order.
  const std::vector<double> ys = MarkerYs(svg, "#0072B2");
  ASSERT_EQ(ys.size(), 6u);  // three win rates, two clear times, the legend's marker
  EXPECT_DOUBLE_EQ(ys[0], 90.0);    // level 1, 100%: the win panel's top
  EXPECT_DOUBLE_EQ(ys[2], 240.0);   // level 5, 50%
  EXPECT_DOUBLE_EQ(ys[4], 390.0);   // level 10, 0%: its bottom
  EXPECT_GT(ys[1], 480.0);          // clear times below the win panel
  EXPECT_GT(ys[1], ys[3]);          // 10 s lower on the page than 20 s

  // Stormcaller's win-rate line is cut at level 5 (two lone points, no path); Brawn's runs through.
  const std::regex thorPath("<path d=\"[^\"]*\" fill=\"none\" stroke=\"#E69F00\"");
  const std::regex nulkPath("<path d=\"M[0-9. ]+L[0-9. ]+L[0-9. ]+\" fill=\"none\" stroke=\"#0072B2\"");
  EXPECT_EQ(std::distance(std::sregex_iterator(svg.begin(), svg.end(), thorPath), std::sregex_iterator()), 0);
  EXPECT_EQ(std::distance(std::sregex_iterator(svg.begin(), svg.end(), nulkPath), std::sregex_iterator()), 1);
}

}  // namespace

TEST(BalanceTable, RoomFightsAreCountedPerTemplateAndHeroAndJudgedForTheStartingHero) {
  auto run = [](int hero, RunResult result, std::vector<RoomFight> rooms) {
    RunRecord r = Record(hero, 1, result);
    r.outcome.rooms = std::move(rooms);
    return r;
  };
  std::vector<RunRecord> runs;
  // Brawn: RoomHall won 19 times of 20, RoomArena always; Stormcaller lost RoomHall once in one fight.
  for (int i = 0; i < 19; ++i) runs.push_back(run(1, RunResult::Victory, {{"RoomHall", false}, {"RoomArena", false}}));
  runs.push_back(run(1, RunResult::Defeat, {{"RoomHall", true}}));
  runs.push_back(run(2, RunResult::Defeat, {{"RoomHall", true}}));
  // A failed run says nothing about a room, and a hero left out of the report is not counted.
  runs.push_back(run(1, RunResult::Failed, {{"RoomArena", true}}));
  runs.push_back(run(3, RunResult::Defeat, {{"RoomArena", true}}));

  const std::vector<RoomCell> cells = TabulateRooms({1, 2}, runs);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].room, "RoomArena");
  EXPECT_EQ(cells[0].hero, 1);
  EXPECT_EQ(cells[0].fights, 19);
  EXPECT_EQ(cells[0].lost, 0);
  EXPECT_EQ(cells[1].room, "RoomHall");
  EXPECT_EQ(cells[1].hero, 1);
  EXPECT_EQ(cells[1].fights, 20);
  EXPECT_EQ(cells[1].lost, 1);
  EXPECT_EQ(cells[2].hero, 2);
  EXPECT_EQ(RoomsCsv(cells),
            "room,hero,hero_name,fights,won,lost,win_rate\n"
            "RoomArena,1,Brawn,19,19,0,1.000\n"
            "RoomHall,1,Brawn,20,19,1,0.950\n"
            "RoomHall,2,Stormcaller,1,0,1,0.000\n");

  // Exactly the target passes; one loss more does not; a hero is judged on its own fights only.
  EXPECT_EQ(RoomMisses(cells, 1, 0.95), std::vector<std::string>{});
  EXPECT_EQ(RoomMisses(cells, 1, 0.96), std::vector<std::string>{"RoomHall 95% (19/20)"});
  EXPECT_EQ(RoomMisses(cells, 2, 0.95), std::vector<std::string>{"RoomHall 0% (0/1)"});
  EXPECT_EQ(RoomMisses(cells, 4, 0.95), std::vector<std::string>{});
}

TEST(BalanceTable, ReportsNameEveryHeroByTheNameThePlayerSees) {
  // The catalogue's display names, never the type identifiers of the code and data.
  const char* expected[] = {"Brawn", "Stormcaller", "Vanguard", "Ironclad", "Bulwark", "Titan", "Venomite", "Stalker"};
  for (int hero = 1; hero <= 8; ++hero) {
    SCOPED_TRACE(hero);
    EXPECT_EQ(HeroName(hero), expected[hero - 1]);
    EXPECT_STRNE(HeroName(hero).c_str(), EnumNames<HeroType>::Get()->NameOf(hero));
  }
}
