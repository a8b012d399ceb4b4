// Patterns stepped over real time, driving SDL's gamepad rumble.
#include "platform/device/DesktopVibrator.h"

#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

// Plays one vibration pattern at a time by walking its segments against real time and setting the
// gamepad's rumble when the wanted motor state changes. Each request is recorded by the base
// class, then replaces or ends the pattern in play. The frame's input step calls Update, which
// carries on from segment_ and segmentStart_; without a gamepad that state advances just the same.
DesktopVibrator::DesktopVibrator() {
  sdlReady_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!sdlReady_) Log::Write("DEVICE: no gamepad support (%s); vibration is only recorded", SDL_GetError());
}

DesktopVibrator::~DesktopVibrator() {
  if (pad_) {
    SDL_GameControllerRumble(pad_, 0, 0, 0);
    SDL_GameControllerClose(pad_);
  }
  if (sdlReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

_SDL_GameController* DesktopVibrator::Gamepad() {
  if (!sdlReady_) return nullptr;
  // An unplugged pad is closed first, so the scan below can pick up another one in the same call.
  if (pad_ && !SDL_GameControllerGetAttached(pad_)) {
    SDL_GameControllerClose(pad_);
    pad_ = nullptr;
  }
  if (!pad_) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_IsGameController(i)) {
        SDL_GameController* gc = SDL_GameControllerOpen(i);
        if (gc && SDL_GameControllerHasRumble(gc)) {
          pad_ = gc;
          break;
        }
        if (gc) SDL_GameControllerClose(gc);
      }
  }
  return pad_;
}

bool DesktopVibrator::HasVibrator() const { return const_cast<DesktopVibrator*>(this)->Gamepad() != nullptr; }

void DesktopVibrator::SetMotor(bool on, int64_t forMs) {
  // A repeated "off" is dropped, but a repeated "on" passes because it carries a new duration.
  if (on == motorOn_ && !on) return;
  motorOn_ = on;
  if (SDL_GameController* gc = Gamepad())
    SDL_GameControllerRumble(gc, on ? 0xC000 : 0, on ? 0xC000 : 0, on ? static_cast<Uint32>(forMs) : 0);
}

void DesktopVibrator::Start(const int64_t* pattern, size_t count, int repeat) {
  pattern_.assign(pattern, pattern + count);
  // A repeat index outside the pattern turns into -1, so the jump back in Update stays within
  // pattern_.
  repeat_ = repeat >= 0 && static_cast<size_t>(repeat) < pattern_.size() ? repeat : -1;
  segment_ = 0;
  segmentStart_ = Time::realtimeSinceStartup;
  running_ = !pattern_.empty();
  motorOn_ = false;
  Update(segmentStart_);
}

void DesktopVibrator::Vibrate(int64_t milliseconds) {
  RecordingVibrator::Vibrate(milliseconds);
  // For 30 ms this is {0, 30}: the zero delay passes inside Start's own Update, so the motor goes
  // on at once.
  const int64_t once[2] = {0, milliseconds};
  Start(once, 2, -1);
}

void DesktopVibrator::Vibrate(const std::vector<int64_t>& pattern, int repeat) {
  RecordingVibrator::Vibrate(pattern, repeat);
  Start(pattern.data(), pattern.size(), repeat);
}

void DesktopVibrator::Cancel() {
  RecordingVibrator::Cancel();
  running_ = false;
  SetMotor(false, 0);
}

void DesktopVibrator::OnInput(float) { Update(Time::realtimeSinceStartup); }

void DesktopVibrator::Update(double now) {
  if (!running_) return;
  // Whole segments that have passed; a repeating pattern of only zeros would never end, so steps are capped.
  for (int steps = 0; steps < 4096; ++steps) {
    const double length = static_cast<double>(std::max<int64_t>(0, pattern_[segment_])) / 1000.0;
    const bool on = segment_ % 2 == 1;
    if (now < segmentStart_ + length) {
      const int64_t leftMs = static_cast<int64_t>((segmentStart_ + length - now) * 1000.0 + 0.5);
      if (on != motorOn_) SetMotor(on, leftMs);
      return;
    }
    // Advances by the segment's length, not to now, so late frames do not stretch the pattern.
    // With {0, 30, 50} and a frame at 40 ms, the pause began at 30 ms and has 40 ms left.
    segmentStart_ += length;
    if (++segment_ >= pattern_.size()) {
      if (repeat_ < 0) break;
      segment_ = static_cast<size_t>(repeat_);
    }
  }
  running_ = false;
  SetMotor(false, 0);
}
