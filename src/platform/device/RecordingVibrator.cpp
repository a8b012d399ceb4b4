// Keeping vibration requests.
#include "platform/device/RecordingVibrator.h"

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

void RecordingVibrator::Vibrate(int64_t milliseconds) {
  VibrationRequest r;
  r.kind = VibrationRequest::Kind::Duration;
  r.milliseconds = milliseconds;
  r.time = Time::realtimeSinceStartup;
  Keep(std::move(r));
}

void RecordingVibrator::Vibrate(const std::vector<int64_t>& pattern, int repeat) {
  VibrationRequest r;
  r.kind = VibrationRequest::Kind::Pattern;
  r.pattern = pattern;
  r.repeat = repeat;
  r.time = Time::realtimeSinceStartup;
  Keep(std::move(r));
}

void RecordingVibrator::Cancel() {
  VibrationRequest r;
  r.kind = VibrationRequest::Kind::Cancel;
  r.time = Time::realtimeSinceStartup;
  Keep(std::move(r));
}

void RecordingVibrator::Keep(VibrationRequest r) {
  // Dropping the older half at once keeps the cost per request constant and the capacity fixed.
  if (record_.size() >= kMaxRecord) record_.erase(record_.begin(), record_.begin() + kMaxRecord / 2);
  record_.push_back(std::move(r));
}
