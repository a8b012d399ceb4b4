// Vibration requests reach the device vibrator only while the switch is on; cancel always does.
#include <gtest/gtest.h>

#include <vector>

#include "platform/device/RecordingVibrator.h"
#include "platform/device/Vibrator.h"
#include "presentation/VibrationController.h"

namespace {

using Kind = VibrationRequest::Kind;

// Sends the same two durations, one pattern and one cancel with the switch on and then off, and
// compares what a RecordingVibrator received. With the switch on the four calls arrive in order;
// with it off the cancel alone does. A second test covers the fixed patterns and the device
// queries.
TEST(VibrationController, SwitchGatesBothVibrationsButNotCancel) {
  struct Case {
    bool on;
    std::vector<VibrationRequest> expected;
  };
  const Case cases[] = {
      {true,
       {{Kind::Duration, 30, {}, -1},
        {Kind::Duration, 20, {}, -1},
        {Kind::Pattern, 0, {0, 30, 30, 30, 30, 30, 30}, -1},
        {Kind::Cancel, 0, {}, -1}}},
      {false, {{Kind::Cancel, 0, {}, -1}}},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so the record starts empty and holds only that case's requests.
    RecordingVibrator vibrator;
    VibrationController::CanVibration = c.on;
    VibrationController::Vibrate(30);
    VibrationController::Vibrate(20);
    VibrationController::Vibrate(VibrationController::SuperPattern, -1);
    VibrationController::Cancel();
    EXPECT_EQ(std::vector<VibrationRequest>(vibrator.record().begin(), vibrator.record().end()), c.expected)
        << "switch " << c.on;
  }
  // The switch is static and the last case left it off.
  VibrationController::CanVibration = true;
}

TEST(VibrationController, PatternsAndDeviceQueries) {
  EXPECT_EQ(VibrationController::SuperPattern, (std::vector<int64_t>{0, 30, 30, 30, 30, 30, 30}));
  EXPECT_EQ(VibrationController::BulletPattern, (std::vector<int64_t>{0, 20, 20, 20}));
  EXPECT_TRUE(VibrationController::HasVibrator());
  EXPECT_TRUE(VibrationController::isAndroid());
  // The vibrator is the one live at each request: once it is gone, requests go nowhere (a kept pointer
  // would be used after its end), and nothing waits for the next one.
  ASSERT_EQ(Vibrator::Current(), nullptr);
  {
    RecordingVibrator gone;
    VibrationController::Vibrate(30);
    EXPECT_EQ(gone.record().size(), 1u);
  }
  ASSERT_EQ(Vibrator::Current(), nullptr);
  VibrationController::Vibrate(30);
  VibrationController::Vibrate(VibrationController::BulletPattern, -1);
  VibrationController::Cancel();
  RecordingVibrator later;
  EXPECT_TRUE(later.record().empty()) << "requests made without a vibrator are not kept for a later one";
  VibrationController::Vibrate(20);
  ASSERT_EQ(later.record().size(), 1u);
  EXPECT_EQ(later.record()[0].milliseconds, 20);
}

}  // namespace
