// The browser's vibrator: navigator.vibrate where the browser has it (the browser plays patterns itself),
// silence elsewhere. Every request is recorded as on the desktop.
#pragma once
#include "platform/core/FrameLoop.h"
#include "platform/device/RecordingVibrator.h"

class WebVibrator : public RecordingVibrator, public FrameService {
 public:
  void Vibrate(int64_t milliseconds) override;
  void Vibrate(const std::vector<int64_t>& pattern, int repeat) override;
  void Cancel() override;
  bool HasVibrator() const override;
};

// Whether the browser says it is online (navigator.onLine); true where it cannot tell.
bool WebNetworkOnline();
