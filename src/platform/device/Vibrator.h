// The phone's vibrator behind a narrow interface: vibrate for a duration, vibrate a pattern, cancel.
// Patterns follow the Android convention: a delay, then alternating vibrate and pause durations in ms;
// `repeat` is the index to loop back to at the end, or -1 to play the pattern once.
#pragma once
#include <cstdint>
#include <vector>

class Vibrator {
 public:
  Vibrator();
  virtual ~Vibrator();
  Vibrator(const Vibrator&) = delete;
  Vibrator& operator=(const Vibrator&) = delete;

  // The most recently constructed live vibrator, or null (then vibration requests go nowhere).
  static Vibrator* Current();

  virtual void Vibrate(int64_t milliseconds) = 0;
  virtual void Vibrate(const std::vector<int64_t>& pattern, int repeat) = 0;
  virtual void Cancel() = 0;
  // Whether something physical vibrates.
  virtual bool HasVibrator() const = 0;

 private:
  Vibrator* previous_;
};
