// The global generator: integer ranges exclude the maximum, float ranges include both ends, seeds replay.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "platform/core/Random.h"

// Draws many values from one shared generator and checks bounds, coverage and replay. Each test
// seeds it first, so its draws don't depend on the tests run before.
TEST(Random, IntegerRangesAreHalfOpenAndCoverEveryValue) {
  Random::Seed(1234);
  struct Case {
    int min, max;
  };
  const Case cases[] = {{0, 3}, {-3, 2}, {10, 11}, {0, 8}};
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
      const int v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      seen.insert(v);
    }
    // The set drops repeats, so its size counts distinct values: {-3, 2} must give -3, -2, -1, 0
    // and 1, five in all.
    EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min) << c.min << ".." << c.max;
  }
  EXPECT_EQ(Random::Range(5, 5), 5);  // empty range: the minimum
  EXPECT_EQ(Random::Range(5, 2), 5);
  for (int i = 0; i < 1000; ++i) {
    // The width here, 2^32 - 1, doesn't fit in an int, so computing max - min in int would
    // overflow.
    const int v = Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
  }
}

TEST(Random, FloatRangesStayInsideBothBoundsAndSpreadAcrossThem) {
  Random::Seed(99);
  float lo = 1e9f, hi = -1e9f;
  double sum = 0.0;
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    const float v = Random::Range(-2.f, 3.f);
    ASSERT_GE(v, -2.f);
    ASSERT_LE(v, 3.f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    sum += v;
  }
  EXPECT_LT(lo, -2.f + 0.001f);
  EXPECT_GT(hi, 3.f - 0.001f);
  // The midpoint of -2 and 3 is 0.5; the standard error over 100000 uniform draws is about 0.005,
  // well inside 0.03.
  EXPECT_NEAR(sum / n, 0.5, 0.03);
  EXPECT_EQ(Random::Range(4.f, 4.f), 4.f);
}

TEST(Random, TheSameSeedReplaysTheSameSequence) {
  auto draw = [] {
    std::vector<double> v;
    for (int i = 0; i < 50; ++i) {
      v.push_back(Random::Range(0, 1000));
      v.push_back(Random::Range(0.f, 1.f));
    }
    return v;
  };
  Random::Seed(42);
  const auto a = draw();
  Random::Seed(42);
  // Reading the seed between seeding and drawing must not advance the sequence, or the replay
  // below would differ.
  EXPECT_EQ(Random::CurrentSeed(), 42u);
  EXPECT_EQ(draw(), a);
  Random::Seed(43);
  EXPECT_NE(draw(), a);
}
