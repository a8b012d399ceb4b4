// The balance runner's command line: level and hero lists, numbers, and the errors it names.
#include <gtest/gtest.h>

#include "../../tools/balance/BalanceOptions.h"

namespace {

// Pins down how the balance runner reads its command line: which number lists are accepted, which
// defaults apply, how bad values are reported, and which arguments change a run's seed. The tests
// share no state; each passes text straight to a parsing or seed function and inspects what comes
// back. Accepted and refused inputs sit in tables, so a new case is one more row.
TEST(BalanceOptions, NumberListsReadRangesAndListsAndRefuseTheRest) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<int> values;
  };
  const Case cases[] = {
      {"1-20", true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {"1,5,10-12", true, {1, 5, 10, 11, 12}},
      {"12,3,3,1-2", true, {1, 2, 3, 12}},  // sorted, repeats once
      {"7", true, {7}},
      {"4-4", true, {4}},
      {"", false, {}},
      {"0", false, {}},      // below the minimum
      {"21", false, {}},     // above the maximum
      {"-3", false, {}},
      {"3-1", false, {}},    // backwards
      {"1-", false, {}},
      {"1,,2", false, {}},
      {"1,", false, {}},
      {"a", false, {}},
      {"2x", false, {}},
  };
  for (const Case& c : cases) {
    // 99 lies outside the 1 to 20 range, so no accepted list can produce it and an untouched
    // output is recognisable.
    std::vector<int> out{99};
    std::string why;
    EXPECT_EQ(ParseNumberList(c.text, 1, 20, out, why), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(out, c.values) << c.text;
    else {
      EXPECT_EQ(out, std::vector<int>{99}) << c.text << ": a refused list leaves the old value";
      EXPECT_FALSE(why.empty()) << c.text;
    }
  }
}

TEST(BalanceOptions, DefaultsMakeASmallReportAndEveryOptionIsRead) {
  const BalanceOptions d = ParseBalanceOptions({});
  EXPECT_TRUE(d.errors.empty());
  EXPECT_EQ(d.runs, 3);
  EXPECT_EQ(d.levels, (std::vector<int>{1, 5, 10, 15, 20}));
  EXPECT_EQ(d.heroes, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(d.outDir, "docs/balance");
  // 0 is what jobs holds when the option is absent; typed as a value it is refused, as the
  // bad-value test shows.
  EXPECT_EQ(d.jobs, 0);

  // The values differ from the defaults checked above, such as 10 runs against 3, so an option
  // left unread would show. The flag --keep takes no value.
  const BalanceOptions o = ParseBalanceOptions({"--game", "/x/game", "--runs", "10", "--levels", "1-20", "--heroes",
                                                "2,4", "--out", "o", "--jobs", "6", "--timeout", "2.5", "--seed",
                                                "77", "--work", "w", "--keep"});
  // The message is evaluated only on failure, when there is a first error to read.
  EXPECT_TRUE(o.errors.empty()) << o.errors.front();
  EXPECT_EQ(o.gamePath, "/x/game");
  EXPECT_EQ(o.runs, 10);
  EXPECT_EQ(o.levels.size(), 20u);
  EXPECT_EQ(o.heroes, (std::vector<int>{2, 4}));
  EXPECT_EQ(o.outDir, "o");
  EXPECT_EQ(o.jobs, 6);
  EXPECT_DOUBLE_EQ(o.timeoutSeconds, 2.5);
  EXPECT_EQ(o.seed, 77u);
  EXPECT_EQ(o.workDir, "w");
  EXPECT_TRUE(o.keepRuns);
}

TEST(BalanceOptions, BadValuesAreNamedAndKeepTheirDefaults) {
  const std::vector<std::vector<std::string>> bad = {
      {"--runs", "0"},  {"--runs", "x"},     {"--jobs", "0"},        {"--timeout", "0"}, {"--timeout", "-1"},
      {"--seed", "-2"}, {"--heroes", "0-8"}, {"--heroes", "9"},      {"--levels", "0"},  {"--runs"},
      {"--bogus"},      {"--levels", "5-1"}, {"--timeout", "1s"},
  };
  for (const auto& args : bad) {
    const BalanceOptions o = ParseBalanceOptions(args);
    // An ASSERT, because the next line reads errors[0].
    ASSERT_EQ(o.errors.size(), 1u) << args[0];
    EXPECT_NE(o.errors[0].find(args[0]), std::string::npos) << o.errors[0];
    EXPECT_EQ(o.runs, 3);
    EXPECT_EQ(o.heroes.size(), 8u);
    EXPECT_EQ(o.levels.size(), 5u);
  }
}

TEST(BalanceOptions, RunSeedsDifferPerLevelAndRunButNotPerHero) {
  EXPECT_NE(RunSeed(1, 1, 0), RunSeed(1, 1, 1));
  EXPECT_NE(RunSeed(1, 1, 0), RunSeed(1, 2, 0));
  // A high run index must not reach into the next level's seeds. Adding level * 9998 and run, for
  // example, would give 19996 for both sides.
  EXPECT_NE(RunSeed(1, 1, 9999 - 1), RunSeed(1, 2, 0));
  EXPECT_NE(RunSeed(1, 5, 2), RunSeed(2, 5, 2));
}

}  // namespace
