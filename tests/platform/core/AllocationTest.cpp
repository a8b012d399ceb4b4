// Heap allocations of events, counted by replacing operator new for this test binary: an event raised
// for the first time in play (a box broken long after the level began) finds its snapshot already sized
// by the handlers added while things loaded.
#include <gtest/gtest.h>

#include "../../../bench/AllocCounter.h"
#include "platform/core/Event.h"

namespace {
// A signature of its own: snapshots are shared by every event of one signature.
struct Reward {
  int coins;
};

struct Listener {
  int got = 0;
  void On(const Reward& r) { got += r.coins; }
};
}  // namespace

TEST(EventAllocations, TheFirstRaiseOfAnEventAllocatesNothing) {
  Event<const Reward&> rewarded{"Test.Rewarded"};
  Listener listeners[9];
  for (Listener& l : listeners) rewarded.Add(&l, &Listener::On);
  const uint64_t before = AllocCounter::Allocations();
  rewarded.Raise(Reward{3});
  EXPECT_EQ(AllocCounter::Allocations() - before, 0u);
  for (const Listener& l : listeners) EXPECT_EQ(l.got, 3);
  for (Listener& l : listeners) rewarded.Remove(&l, &Listener::On);
}
