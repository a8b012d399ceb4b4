// The desktop's vibrator: a gamepad's rumble motors when one with rumble is plugged in. Every request is
// also recorded (for the debug overlay), and patterns are played out over real time by the frame loop
// (add it as a FrameService), so the motor state is the same with or without a gamepad.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/FrameLoop.h"
#include "platform/device/RecordingVibrator.h"

struct _SDL_GameController;

class DesktopVibrator : public RecordingVibrator, public FrameService {
 public:
  DesktopVibrator();
  ~DesktopVibrator() override;

  void Vibrate(int64_t milliseconds) override;
  void Vibrate(const std::vector<int64_t>& pattern, int repeat) override;
  void Cancel() override;
  bool HasVibrator() const override;

  // Steps the pattern to real time `now` (seconds); OnInput calls it with the frame's real time.
  void Update(double now);
  void OnInput(float dt) override;
  // Whether the pattern wants the motor running now.
  bool motorOn() const { return motorOn_; }

 private:
  // Copies into pattern_, whose buffer is kept from request to request, so buzzes allocate nothing once warm.
  void Start(const int64_t* pattern, size_t count, int repeat);
  void SetMotor(bool on, int64_t forMs);
  _SDL_GameController* Gamepad();

  std::vector<int64_t> pattern_;
  int repeat_ = -1;
  size_t segment_ = 0;
  double segmentStart_ = 0.0;  // real seconds
  bool running_ = false;
  bool motorOn_ = false;
  bool sdlReady_ = false;
  _SDL_GameController* pad_ = nullptr;
};
