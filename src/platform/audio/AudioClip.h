// A sound as 16-bit PCM (decoded from WAV/OGG/FLAC, rendered from a patch, or made from samples) and, once an
// audio device plays it, the OpenAL buffer that holds it.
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
  // The clip's size, whether or not its samples are in memory now.
  size_t frames() const { return frames_; }
  // Seconds at pitch 1.
  float length() const { return sampleRate_ ? static_cast<float>(frames_) / static_cast<float>(sampleRate_) : 0.f; }
  // The samples held in memory now (tests read them; playback goes through AlBuffer). A clip made in memory
  // holds all of them for its whole life; a clip the asset loaders read from a file holds them until an
  // upload to OpenAL succeeds and is empty from then on (OpenAL holds the only copy), and holds none at all
  // when it is loaded while the audio device runs silent (muted or without output).
  const std::vector<int16_t>& pcm() const { return pcm_; }
  // Whether this clip frees its samples once uploaded and reads them again from its file for a later device.
  bool rereadable() const { return reread_ != Reread::None; }

  // The OpenAL buffer on the current device, uploaded on first use; 0 when no device is open or the clip's
  // samples can no longer be had. A clip read from a file reads it again for a later device (a new test
  // world, a device reopened) and frees its samples once more after that upload.
  uint32_t AlBuffer();
  // Makes the samples present for an upload: true when they are held, or (a clip read from a file) read
  // again and still the same sound (same channels, rate and length). When the file is gone or changed, one
  // log line says so and the clip stays silent from then on.
  bool EnsureSamples();
  // Frees the buffer (the device does this for every clip before it closes).
  void ReleaseBuffer();
  // Every clip that holds a buffer now.
  static const std::vector<AudioClip*>& WithBuffers();

 private:
  // How a clip the asset loaders made gets its samples again: the path the loader took, repeated.
  enum class Reread : uint8_t {
    None,              // made in memory: nothing to read back from, so the samples stay
    SoundFile,         // sourceFile_ is a WAV/OGG/FLAC decoded as the loader did
    BakedPatch,        // sourceFile_ is the baked WAV of the patch whose text has patchDigest_
    SynthesisedPatch,  // sourceFile_ is the patch itself, rendered again while its text has patchDigest_
  };
  struct Loaders;  // the asset loaders, which record where a clip came from
  friend struct Loaders;

  AudioClip() = default;
  // Reads the samples the way reread_ says into `out`; false with the reason in `why`.
  bool ReadAgain(std::vector<int16_t>& out, std::string& why) const;

  std::string name_;
  std::vector<int16_t> pcm_;
  size_t frames_ = 0;
  int channels_ = 1;
  int sampleRate_ = 22050;
  uint32_t buffer_ = 0;
  uint64_t bufferDevice_ = 0;  // the device generation that owns buffer_
  Reread reread_ = Reread::None;
  bool rereadFailed_ = false;  // reported once; the clip is silent from then on
  std::string sourceFile_;     // full path on disk
  std::string patchDigest_;
};
