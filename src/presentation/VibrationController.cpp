// Vibration requests, gated by the player's switch, on the device vibrator.
#include "presentation/VibrationController.h"

#include "platform/device/Vibrator.h"

namespace {
// The device's vibrator is looked up at each request: tests and restarts bring their own.
Vibrator* TheVibrator() { return Vibrator::Current(); }
}  // namespace

void VibrationController::Vibrate(int64_t milliseconds) {
  if (!CanVibration) return;
  if (Vibrator* v = TheVibrator()) v->Vibrate(milliseconds);
}

void VibrationController::Vibrate(const std::vector<int64_t>& pattern, int repeat) {
  if (!CanVibration) return;
  if (Vibrator* v = TheVibrator()) v->Vibrate(pattern, repeat);
}

void VibrationController::Cancel() {
  if (Vibrator* v = TheVibrator()) v->Cancel();
}
