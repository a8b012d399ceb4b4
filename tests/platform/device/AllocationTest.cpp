// Heap allocations of vibration requests, counted by replacing operator new for this test binary: the
// record reuses its slots, so a buzz or a super's pattern allocates nothing however long the run, and it
// still keeps the latest requests in order once it has dropped the older ones.
#include <gtest/gtest.h>

#include <vector>

#include "../../../bench/AllocCounter.h"
#include "platform/core/Time.h"
#include "platform/device/DesktopVibrator.h"
#include "platform/device/RecordingVibrator.h"

namespace {
const std::vector<int64_t> kSuper = {0, 30, 30, 30, 30, 30, 30};

// Request i of a long run: buzzes, super patterns and cancels in turn, each told apart by its numbers.
void Ask(Vibrator& v, int i) {
  switch (i % 3) {
    case 0: v.Vibrate(i); break;
    case 1: v.Vibrate(kSuper, i % 7 == 1 ? 2 : -1); break;
    default: v.Cancel(); break;
  }
}
}  // namespace

TEST(VibratorAllocations, ALongRunOfRequestsAllocatesNothingAndKeepsTheLatestInOrder) {
  RecordingVibrator recording;
  DesktopVibrator desktop;  // records too, and plays patterns out over real time
  for (Vibrator* v : {static_cast<Vibrator*>(&recording), static_cast<Vibrator*>(&desktop)}) {
    Ask(*v, 1);  // the desktop player's own pattern buffer reaches a super's size
    const uint64_t before = AllocCounter::Allocations();
    constexpr int kRequests = 3 * static_cast<int>(RecordingVibrator::kMaxRecord) + 17;
    for (int i = 2; i <= kRequests; ++i) {
      Time::realtimeSinceStartup = i * 0.01;
      Ask(*v, i);
      desktop.OnInput(0.f);
    }
    EXPECT_EQ(AllocCounter::Allocations() - before, 0u);

    const auto& r = static_cast<RecordingVibrator&>(*v).record();
    ASSERT_FALSE(r.empty());
    EXPECT_LE(r.size(), RecordingVibrator::kMaxRecord);
    EXPECT_GE(r.size(), RecordingVibrator::kMaxRecord / 2);
    // The record is the last r.size() requests, oldest first.
    const int first = kRequests - static_cast<int>(r.size()) + 1;
    for (size_t k = 0; k < r.size(); ++k) {
      const int i = first + static_cast<int>(k);
      const VibrationRequest& q = r[k];
      ASSERT_EQ(q.kind, i % 3 == 0 ? VibrationRequest::Kind::Duration
                        : i % 3 == 1 ? VibrationRequest::Kind::Pattern
                                     : VibrationRequest::Kind::Cancel)
          << "request " << i;
      EXPECT_DOUBLE_EQ(q.time, i * 0.01) << "request " << i;
      if (i % 3 == 0) EXPECT_EQ(q.milliseconds, i);
      if (i % 3 == 1) {
        EXPECT_EQ(q.pattern, kSuper) << "request " << i;
        EXPECT_EQ(q.repeat, i % 7 == 1 ? 2 : -1) << "request " << i;
      } else {
        EXPECT_TRUE(q.pattern.empty()) << "a reused slot keeps no pattern of an older request";
      }
    }
  }
  Time::Reset();
}

TEST(VibratorAllocations, ALongerPatternThanASlotHoldsIsKeptWhole) {
  RecordingVibrator v;
  std::vector<int64_t> longPattern(RecordingVibrator::kPatternReserve * 3);
  for (size_t i = 0; i < longPattern.size(); ++i) longPattern[i] = static_cast<int64_t>(i * 10);
  v.Vibrate(longPattern, 4);
  v.Vibrate(25);
  ASSERT_EQ(v.record().size(), 2u);
  EXPECT_EQ(v.record()[0].pattern, longPattern);
  EXPECT_EQ(v.record()[1].Describe(), "vibrate 25 ms");
  v.ClearRecord();
  EXPECT_TRUE(v.record().empty());
  v.Cancel();
  ASSERT_EQ(v.record().size(), 1u);
  EXPECT_EQ(v.record()[0].Describe(), "cancel");
}
