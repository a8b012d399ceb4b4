// The sound output: OpenAL Soft when a device opens, otherwise silent. Sources keep their play state either
// way, so "is it still playing" polls work with no sound card, muted, and in tests.
//
// Modes, decided once by Init():
//   audible  an OpenAL device that plays (a sound card, or OpenAL's wave-file writer);
//   silent   OpenAL's null device ("No Output", e.g. ALSOFT_DRIVERS=null), or no AL at all when muted
//            (--mute) or when no device could be opened. One log line says which.
// While silent, a source plays for its clip's length (over pitch) in real time, then stops; while audible,
// OpenAL's own source state is the truth.
//
// Each frame (OnLateFrame, after LateUpdate) the device moves every playing source to where its transform
// (or the transform it follows) is, relative to the AudioListener, and applies changed volume, pitch and loop.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/FrameLoop.h"

struct AudioDeviceOptions {
  bool mute = false;       // silent on purpose: no device is opened
  std::string deviceName;  // an OpenAL device specifier; empty for the system's default
};

class AudioDevice : public FrameService {
 public:
  AudioDevice();
  ~AudioDevice() override;  // closes the device; sources and clips let go of their AL objects first
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // The most recently constructed live device, or null (then every source is silent).
  static AudioDevice* Current();

  // Opens the output. Returns whether it is audible; when not, one log line gives the reason.
  bool Init(const AudioDeviceOptions& options = {});
  void Shutdown();

  bool audible() const { return audible_; }
  bool hasAl() const { return context_ != nullptr; }
  bool muted() const { return muted_; }
  // The OpenAL device specifier, or "" without AL.
  const std::string& deviceName() const { return deviceName_; }
  // Seconds of sound the device has mixed since it opened (ALC_SOFT_device_clock); -1 when unknown.
  double mixedSeconds() const;
  // Identifies the open AL device, so buffers from an earlier device are never used; 0 without AL.
  uint64_t generation() const { return generation_; }

  // Gain of everything (the listener's gain), 0..1.
  void SetMasterVolume(float volume);
  float masterVolume() const { return masterVolume_; }

  // The app paused (minimised, in the background): the device stops mixing, so every sound holds where
  // it is, and carries on when resumed. Nothing while silent: silent sources run on the frame clock,
  // which stands still while the app is paused.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }

  void OnLateFrame() override;

 private:
  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  bool audible_ = false;
  bool muted_ = false;
  std::string deviceName_;
  uint64_t generation_ = 0;
  float masterVolume_ = 1.f;
  bool paused_ = false;
  AudioDevice* previous_ = nullptr;
};
