// A vibrator that keeps every request in order, for tests and the debug overlay; it vibrates nothing.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "platform/device/Vibrator.h"

struct VibrationRequest {
  enum class Kind { Duration, Pattern, Cancel };
  Kind kind = Kind::Duration;
  int64_t milliseconds = 0;      // Duration
  std::vector<int64_t> pattern;  // Pattern
  int repeat = -1;               // Pattern
  double time = 0.0;             // real seconds since start when it was asked for

  bool operator==(const VibrationRequest& o) const {
    return kind == o.kind && milliseconds == o.milliseconds && pattern == o.pattern && repeat == o.repeat;
  }
  // "vibrate 30 ms", "pattern [0, 30, 30] repeat -1", "cancel": one line for an overlay or a test message.
  std::string Describe() const;
};

class RecordingVibrator : public Vibrator {
 public:
  // The record keeps the latest requests only, so a long run's memory stays flat.
  static constexpr size_t kMaxRecord = 512;
  // Pattern values every slot of the record holds without allocating; a longer pattern is kept whole but
  // allocates when recorded.
  static constexpr size_t kPatternReserve = 8;
  RecordingVibrator();

  void Vibrate(int64_t milliseconds) override;
  void Vibrate(const std::vector<int64_t>& pattern, int repeat) override;
  void Cancel() override;
  bool HasVibrator() const override { return false; }

  // Oldest first.
  std::span<const VibrationRequest> record() const { return {slots_.data(), count_}; }
  void ClearRecord() { count_ = 0; }

 private:
  // The slot for a new request, its pattern emptied but its buffer kept.
  VibrationRequest& Keep(VibrationRequest::Kind kind);
  // All kMaxRecord slots made at construction: recording reuses them, so a request allocates nothing.
  std::vector<VibrationRequest> slots_;
  size_t count_ = 0;
};
