// A sound as 16-bit PCM in memory (decoded from WAV/OGG/FLAC, rendered from a patch, or made from samples)
// and, once an audio device plays it, the OpenAL buffer that holds it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"

class AudioClip : public Asset {
  GAME_DATA_ASSET(AudioClip)

 public:
  ~AudioClip() override;
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // Interleaved frames of 1 or 2 channels at sampleRate (8000..192000). Bad arguments assert.
  static std::unique_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> interleaved, int channels,
                                                int sampleRate);
  // Floats in -1..1 (clamped), as a synthesizer makes them.
  static std::unique_ptr<AudioClip> FromFloats(std::string name, const float* interleaved, size_t count, int channels,
                                               int sampleRate);
  // Decodes a WAV, OGG or FLAC file's bytes (more than two channels are mixed down to mono). Null, with the
  // reason in `error`, when the bytes are not a sound libsndfile can read.
  static std::unique_ptr<AudioClip> Decode(std::string name, std::string_view bytes, std::string& error);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return sampleRate_; }
  size_t frames() const { return channels_ ? pcm_.size() / static_cast<size_t>(channels_) : 0; }
  // Seconds at pitch 1.
  float length() const { return sampleRate_ ? static_cast<float>(frames()) / static_cast<float>(sampleRate_) : 0.f; }
  const std::vector<int16_t>& pcm() const { return pcm_; }

  // The OpenAL buffer on the current device, uploaded on first use; 0 when no device is open.
  // The PCM stays in memory, so a later device (a new test world, a device reopened) uploads again.
  uint32_t AlBuffer();
  // Frees the buffer (the device does this for every clip before it closes).
  void ReleaseBuffer();
  // Every clip that holds a buffer now.
  static const std::vector<AudioClip*>& WithBuffers();

 private:
  AudioClip() = default;

  std::string name_;
  std::vector<int16_t> pcm_;
  int channels_ = 1;
  int sampleRate_ = 22050;
  uint32_t buffer_ = 0;
  uint64_t bufferDevice_ = 0;  // the device generation that owns buffer_
};
