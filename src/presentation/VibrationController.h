// Phone vibration through the device vibrator, silent while the player has switched it off.
#pragma once
#include <cstdint>
#include <vector>

class Vibrator;

class VibrationController {
 public:
  // Android pattern convention: a delay, then alternating vibrate and pause durations in milliseconds.
  static inline const std::vector<int64_t> SuperPattern{0, 30, 30, 30, 30, 30, 30};
  static inline const std::vector<int64_t> BulletPattern{0, 20, 20, 20};
  // The switch; set from the profile by PlayerStorage::ApplyPlayerSettings.
  static inline bool CanVibration = true;

  static void Vibrate(int64_t milliseconds);
  // repeat is the index to repeat from, or -1 to play the pattern once.
  static void Vibrate(const std::vector<int64_t>& pattern, int repeat);
  // Cancels whatever the switch says.
  static void Cancel();
  static bool HasVibrator() { return true; }
  static bool isAndroid() { return true; }
};
