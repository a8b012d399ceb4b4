// Every frame's time step and input, kept so a run can be played again exactly: with the same seed, the
// same steps and the same events the simulation reaches the same state (the profile, bit for bit).
//
// File format (text, one item a line):
//   tape 2
//   seed <u64>
//   p <json key> <json value>     a stored preference as the run began (the replay starts from it)
//   f <dt>                         a frame; the events below it are fed before that frame steps
//   e <type> <pointerId> <x> <y> <name or -> <value> <axis>
//   sum <16 hex digits>            FNV-1a 64 of every byte before this line; the last line
// Version 1 tapes (from before the checksum) are read too, unchecked, with one log line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/InputEvent.h"

class UiInput;

class InputTape {
 public:
  // Bounds on what Load takes, far above any recorded run (two hours at 60 frames a second), so a
  // damaged or hostile tape cannot keep the game replaying or allocating for long.
  static constexpr size_t kMaxBytes = size_t(128) << 20;
  static constexpr size_t kMaxFrames = 432000;
  static constexpr size_t kMaxEvents = 2000000;
  static constexpr size_t kMaxPrefs = 64;

  struct Frame {
    float dt = 0.f;
    uint32_t firstEvent = 0;
    uint32_t eventCount = 0;
  };

  // Recording: events fed during a frame belong to the frame that steps next.
  void BeginRecording(uint64_t seed);
  void Record(const InputEvent& e);
  void EndFrame(float dt);
  bool Save(const std::string& path) const;

  // Playing back. Load returns false (with one log line "TAPE: <file> line N: why") for a missing,
  // malformed, damaged or oversized file, and keeps nothing of it.
  bool Load(const std::string& path);
  bool AtEnd() const { return cursor_ >= frames_.size(); }
  // Feeds the next frame's events to input and returns its dt.
  float PlayFrame(UiInput& input);

  // Preferences as the recorded run began, restored before a replay starts.
  void SetStartPref(std::string key, std::string value) { prefs_.emplace_back(std::move(key), std::move(value)); }
  const std::vector<std::pair<std::string, std::string>>& startPrefs() const { return prefs_; }

  uint64_t seed() const { return seed_; }
  size_t frameCount() const { return frames_.size(); }
  size_t eventCount() const { return events_.size(); }
  const std::vector<InputEvent>& events() const { return events_; }

 private:
  uint64_t seed_ = 0;
  std::vector<std::pair<std::string, std::string>> prefs_;
  std::vector<Frame> frames_;
  std::vector<InputEvent> events_;
  uint32_t pendingFirst_ = 0;
  size_t cursor_ = 0;
};
