// The coin counter is refreshed on every coin change in play: formatting it must not touch the heap.
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "../../bench/AllocCounter.h"
#include "BarAndHeroesWorld.h"
#include "ui/MoneyFormat.h"

namespace {

TEST(CounterAllocations, FormattingIntoAStringWithRoomAllocatesNothing) {
  struct Case {
    int64_t value;
    const char* pattern;
    const char* text;
  };
  // Longer than any short-string buffer, so a hidden temporary would show as an allocation.
  const Case cases[] = {
      {0, "$#,0", "$0"},
      {1250, "$#,0", "$1,250"},
      {-1250, "$#,0", "-$1,250"},
      {std::numeric_limits<int64_t>::min(), "$#,0", "-$9,223,372,036,854,775,808"},
      {1234567, "'balance: '#,0' coins in the purse'", "balance: 1,234,567 coins in the purse"},
      {12, "00000000000000000000000000000000000000000000000000", "00000000000000000000000000000000000000000000000012"},
      {-77, "", "-77"},
  };
  std::string out;
  out.reserve(128);
  for (const Case& c : cases) {
    const std::string expected = c.text;  // copied before counting
    const uint64_t before = AllocCounter::Allocations();
    FormatMoneyInto(out, c.value, c.pattern);
    const uint64_t allocations = AllocCounter::Allocations() - before;
    EXPECT_EQ(out, expected) << c.value << " in " << c.pattern;
    EXPECT_EQ(allocations, 0u) << c.value << " in " << c.pattern;
  }
}

TEST(CounterAllocations, TheInfoBarCounterFollowsCoinChangesWithoutAllocating) {
  BarAndHeroesWorld s;
  s.Alone(UIPanelType::Main);
  s.player().ChangeCoins(5);  // first refresh done before counting
  int coins = 5;
  for (int delta : {1245, 998755, -2001250, 1000000}) {
    s.player().ChangeCoins(delta);
    coins += delta;
    const uint64_t before = AllocCounter::Allocations();
    InfoBarController::FillUserInfoPanelAction.Raise();
    const uint64_t allocations = AllocCounter::Allocations() - before;
    EXPECT_EQ(allocations, 0u) << coins;
    EXPECT_EQ(s.counter->text, FormatMoney(coins, "$#,0"));
  }
}

}  // namespace
