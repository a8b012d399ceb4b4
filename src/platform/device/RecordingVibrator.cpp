// Keeping vibration requests.
#include "platform/device/RecordingVibrator.h"

#include <algorithm>

#include "platform/core/Time.h"

std::string VibrationRequest::Describe() const {
  switch (kind) {
    case Kind::Duration: return "vibrate " + std::to_string(milliseconds) + " ms";
    case Kind::Cancel: return "cancel";
    case Kind::Pattern: {
      std::string s = "pattern [";
      for (size_t i = 0; i < pattern.size(); ++i) s += (i ? ", " : "") + std::to_string(pattern[i]);
      return s + "] repeat " + std::to_string(repeat);
    }
  }
  return {};
}

RecordingVibrator::RecordingVibrator() : slots_(kMaxRecord) {
  for (VibrationRequest& r : slots_) r.pattern.reserve(kPatternReserve);
}

void RecordingVibrator::Vibrate(int64_t milliseconds) {
  Keep(VibrationRequest::Kind::Duration).milliseconds = milliseconds;
}

void RecordingVibrator::Vibrate(const std::vector<int64_t>& pattern, int repeat) {
  VibrationRequest& r = Keep(VibrationRequest::Kind::Pattern);
  r.pattern.assign(pattern.begin(), pattern.end());
  r.repeat = repeat;
}

void RecordingVibrator::Cancel() { Keep(VibrationRequest::Kind::Cancel); }

VibrationRequest& RecordingVibrator::Keep(VibrationRequest::Kind kind) {
  // Dropping the older half at once keeps the cost per request constant; rotating (not erasing) moves
  // the dropped slots, their buffers with them, to the end for reuse.
  if (count_ >= kMaxRecord) {
    std::rotate(slots_.begin(), slots_.begin() + kMaxRecord / 2, slots_.end());
    count_ -= kMaxRecord / 2;
  }
  VibrationRequest& r = slots_[count_++];
  r.kind = kind;
  r.milliseconds = 0;
  r.pattern.clear();
  r.repeat = -1;
  r.time = Time::realtimeSinceStartup;
  return r;
}
