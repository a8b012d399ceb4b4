// Heap allocations of events, counted by replacing the allocator for this test binary: an event raised
// for the first time in play (a box broken long after the level began) finds its snapshot already sized
// by the handlers added while things loaded.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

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

// The counter the allocation figures stand on: every allocator entry counts once, libraries' calls too,
// and the driver's and other threads' count apart from the game's.
namespace {
void* volatile gSink;  // keeps each allocation from being optimised away
}

TEST(AllocCounter, EveryAllocatorEntryCountsOnceAsTheGames) {
  struct Case {
    const char* name;
    void (*allocate)();
  };
  const Case cases[] = {
      {"malloc", [] { gSink = std::malloc(24); std::free(gSink); }},
      {"calloc", [] { gSink = std::calloc(3, 8); std::free(gSink); }},
      {"realloc of null", [] { gSink = std::realloc(nullptr, 40); std::free(gSink); }},
      {"aligned_alloc", [] { gSink = std::aligned_alloc(64, 128); std::free(gSink); }},
      {"posix_memalign", [] {
         void* p = nullptr;
         if (posix_memalign(&p, 32, 96) == 0) gSink = p;
         std::free(p);
       }},
      {"strdup (inside the C library)", [] { gSink = strdup("counted"); std::free(gSink); }},
      {"operator new", [] { gSink = new int(3); delete static_cast<int*>(gSink); }},
  };
  for (const Case& c : cases) {
    const uint64_t game = AllocCounter::Allocations(AllocCounter::kGame);
    const uint64_t all = AllocCounter::Allocations();
    c.allocate();
    EXPECT_EQ(AllocCounter::Allocations(AllocCounter::kGame) - game, 1u) << c.name;
    EXPECT_EQ(AllocCounter::Allocations() - all, 1u) << c.name;
  }
}

TEST(AllocCounter, TheDriversAndOtherThreadsCountApart) {
  uint64_t game = AllocCounter::Allocations(AllocCounter::kGame);
  const uint64_t driver = AllocCounter::Allocations(AllocCounter::kDriver);
  {
    AllocCounter::DriverScope inside;
    gSink = std::malloc(16);
    std::free(gSink);
  }
  EXPECT_EQ(AllocCounter::Allocations(AllocCounter::kDriver) - driver, 1u);
  EXPECT_EQ(AllocCounter::Allocations(AllocCounter::kGame), game);

  std::atomic<uint64_t> otherBefore{0}, otherAfter{0};
  std::thread t([&] {
    otherBefore = AllocCounter::Allocations(AllocCounter::kOtherThread);
    gSink = std::malloc(16);
    std::free(gSink);
    otherAfter = AllocCounter::Allocations(AllocCounter::kOtherThread);
  });
  t.join();
  EXPECT_GE(otherAfter - otherBefore, 1u);
}
