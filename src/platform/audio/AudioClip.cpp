// Clip decoding (libsndfile), patch loading (baked, else rendered), buffer upload, the asset loaders for
// sounds, and reading a loaded clip's samples again for a later device.
#include "platform/audio/AudioClip.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifdef __EMSCRIPTEN__
#include "platform/audio/PcmWav.h"
#else
#include <sndfile.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/JsonInput.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/BakedSounds.h"
#include "platform/audio/SoundPatch.h"
#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"

namespace {
std::vector<AudioClip*>& Buffered() {
  static std::vector<AudioClip*> v;
  return v;
}

#ifndef __EMSCRIPTEN__
struct MemoryFile {
  std::string_view bytes;
  sf_count_t pos = 0;
};
sf_count_t VioLength(void* u) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(u)->bytes.size()); }
sf_count_t VioSeek(sf_count_t offset, int whence, void* u) {
  auto* f = static_cast<MemoryFile*>(u);
  const sf_count_t size = static_cast<sf_count_t>(f->bytes.size());
  sf_count_t p = whence == SEEK_SET ? offset : whence == SEEK_CUR ? f->pos + offset : size + offset;
  f->pos = std::clamp<sf_count_t>(p, 0, size);
  return f->pos;
}
sf_count_t VioRead(void* ptr, sf_count_t count, void* u) {
  auto* f = static_cast<MemoryFile*>(u);
  const sf_count_t left = static_cast<sf_count_t>(f->bytes.size()) - f->pos;
  const sf_count_t n = std::max<sf_count_t>(0, std::min(count, left));
  std::memcpy(ptr, f->bytes.data() + f->pos, static_cast<size_t>(n));
  f->pos += n;
  return n;
}
sf_count_t VioWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t VioTell(void* u) { return static_cast<MemoryFile*>(u)->pos; }

// The sample data of an open sound as 16-bit PCM of one or two channels (more are mixed down to mono: OpenAL
// takes only those). Closes the file either way.
bool ReadOpened(SNDFILE* sf, const SF_INFO& info, std::vector<int16_t>& pcm, int& channels, std::string& error) {
  if (info.channels < 1 || info.frames <= 0 || info.samplerate < 8000 || info.samplerate > 192000) {
    error = info.frames <= 0 ? "no frames" : "unsupported channel count or sample rate";
    sf_close(sf);
    return false;
  }
  const size_t frames = static_cast<size_t>(info.frames);
  std::vector<int16_t> raw(frames * static_cast<size_t>(info.channels));
  const sf_count_t got = sf_readf_short(sf, raw.data(), info.frames);
  sf_close(sf);
  if (got <= 0) {
    error = "the sample data could not be read";
    return false;
  }
  raw.resize(static_cast<size_t>(got) * static_cast<size_t>(info.channels));
  if (info.channels <= 2) {
    pcm = std::move(raw);
    channels = info.channels;
    return true;
  }
  std::vector<int16_t> mono(static_cast<size_t>(got));
  for (size_t f = 0; f < mono.size(); ++f) {
    int sum = 0;
    for (int ch = 0; ch < info.channels; ++ch) sum += raw[f * static_cast<size_t>(info.channels) + static_cast<size_t>(ch)];
    mono[f] = static_cast<int16_t>(sum / info.channels);
  }
  pcm = std::move(mono);
  channels = 1;
  return true;
}
#endif

// Scales by 32767 on both sides, so 1 gives 32767, -1 gives -32767 and 0.5 rounds to 16384. Values
// beyond the range are clamped; NaN and infinity become silence, since lround has no defined
// result for them.
std::vector<int16_t> ToPcm16(const float* samples, size_t count) {
  std::vector<int16_t> pcm(count);
  for (size_t i = 0; i < count; ++i) {
    const float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.f, 1.f) : 0.f;
    pcm[i] = static_cast<int16_t>(std::lround(s * 32767.f));
  }
  return pcm;
}

// Absolute, so a later read finds the file whatever the working folder is by then.
std::string OnDisk(const std::string& path) {
  // With an error code the call reports failure instead of throwing, and the path is then kept as
  // it was given.
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}
}  // namespace

// The loaders record which file the samples came from and how they were made from it, so the clip can
// give them up once OpenAL holds them and make them the same way again for a later device.
struct AudioClip::Loaders {
  // A world whose audio runs silent (muted, or no output could be opened) uploads nothing, so the clip holds
  // nothing there either; should the output open later, the first upload reads the samples again.
  static std::unique_ptr<Asset> Settle(std::unique_ptr<AudioClip> clip) {
    // Without a current device the samples stay. Where they are dropped, frames_, channels_ and
    // sampleRate_ remain, and AlBuffer needs them to read the samples back and check them.
    const AudioDevice* dev = AudioDevice::Current();
    if (dev && !dev->hasAl()) std::vector<int16_t>().swap(clip->pcm_);
    return clip;
  }

  static std::unique_ptr<Asset> SoundFile(const std::string& path, LoadContext& ctx) {
    std::string bytes;
    if (!ctx.ReadBytes(bytes)) return nullptr;
    std::string error;
    std::unique_ptr<AudioClip> clip = AudioClip::Decode(path, bytes, error);
    if (!clip) {
      ctx.Error("", "", "could not decode the sound (" + error + "); save it as 16-bit WAV, OGG or FLAC");
      return nullptr;
    }
    // Set after decoding, because FromSamples knows nothing of files. Without these two members
    // the clip could not get its samples back once they are dropped.
    clip->reread_ = Reread::SoundFile;
    clip->sourceFile_ = OnDisk(ctx.fullPath);
    return Settle(std::move(clip));
  }

  // Tries the baked sound first and falls back to parsing and rendering the patch. Both ways keep
  // the digest of the patch text, so a later read can be checked against the text loaded here.
  static std::unique_ptr<Asset> PatchFile(const std::string& path, LoadContext& ctx) {
    std::string text;
    if (!ctx.ReadBytes(text)) return nullptr;
    // The build renders every patch ahead of time; synthesising here costs the start-up hundreds of ms.
    std::string why;
    if (std::unique_ptr<AudioClip> baked = BakedSounds::Load(path, text, why)) {
      baked->reread_ = Reread::BakedPatch;
      // The file to read again is the baked WAV, not the patch; the synthesised case below records
      // the patch itself.
      baked->sourceFile_ = OnDisk(BakedSounds::WavPathFor(path));
      baked->patchDigest_ = BakedSounds::Digest(text);
      return Settle(std::move(baked));
    }
    SoundPatch patch;
    std::vector<std::string> errors;
    if (!SoundPatch::Parse(text, patch, errors)) {
      // Reports all the parse errors at once, so a patch can be mended in one go.
      for (const std::string& e : errors) ctx.Error("", "", e);
      return nullptr;
    }
    Log::Write("AUDIO: %s: %s; synthesising it at load instead (slower start-up); build the bake_sounds target "
               "to bake it again", path.c_str(), why.c_str());
    const std::vector<float> samples = patch.Render();
    std::unique_ptr<AudioClip> clip = AudioClip::FromFloats(path, samples.data(), samples.size(), 1, patch.sampleRate);
    clip->reread_ = Reread::SynthesisedPatch;
    clip->sourceFile_ = OnDisk(ctx.fullPath);
    clip->patchDigest_ = BakedSounds::Digest(text);
    return Settle(std::move(clip));
  }

  static const bool registered;
};

// Initialising this member performs the registration, so no start-up code has to call it. The
// three sound extensions share one loader and patches have their own.
const bool AudioClip::Loaders::registered = [] {
  for (const char* ext : {".wav", ".ogg", ".flac"}) AssetDatabase::RegisterLoader("AudioClip", ext, SoundFile);
  AssetDatabase::RegisterLoader("AudioClip", ".patch", PatchFile);
  return true;
}();

// Decode and FromFloats both end here, so these checks cover their clips as well. The samples are
// interleaved: six stereo samples make three frames.
std::unique_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> interleaved, int channels,
                                                  int sampleRate) {
  GAME_ASSERT(channels == 1 || channels == 2, "an AudioClip has one or two channels");
  GAME_ASSERT(sampleRate >= 8000 && sampleRate <= 192000, "an AudioClip's sample rate is 8000..192000");
  GAME_ASSERT(interleaved.size() % static_cast<size_t>(channels) == 0, "samples must fill whole frames");
  std::unique_ptr<AudioClip> c(new AudioClip());
  c->name_ = std::move(name);
  c->assetPath = c->name_;
  c->pcm_ = std::move(interleaved);
  // Kept apart from pcm_ because it must still be known after the samples are dropped; AlBuffer
  // and ReadAgain rely on it.
  c->frames_ = c->pcm_.size() / static_cast<size_t>(channels);
  c->channels_ = channels;
  c->sampleRate_ = sampleRate;
  return c;
}

std::unique_ptr<AudioClip> AudioClip::FromFloats(std::string name, const float* interleaved, size_t count, int channels,
                                                 int sampleRate) {
  return FromSamples(std::move(name), ToPcm16(interleaved, count), channels, sampleRate);
}

std::unique_ptr<AudioClip> AudioClip::Decode(std::string name, std::string_view bytes, std::string& error) {
#ifdef __EMSCRIPTEN__
  // The browser build has no codec library: it reads the 16-bit PCM WAV the bakers write.
  PcmWav::Contents wav;
  if (!PcmWav::Parse(bytes, wav, error)) return nullptr;
  return FromSamples(std::move(name), std::move(wav.samples), wav.channels, wav.sampleRate);
#else
  MemoryFile file{bytes, 0};
  SF_VIRTUAL_IO io{VioLength, VioSeek, VioRead, VioWrite, VioTell};
  SF_INFO info{};
  SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (!sf) {
    error = sf_strerror(nullptr);
    return nullptr;
  }
  std::vector<int16_t> pcm;
  int channels = 0;
  if (!ReadOpened(sf, info, pcm, channels, error)) return nullptr;
  return FromSamples(std::move(name), std::move(pcm), channels, info.samplerate);
#endif
}

AudioClip::~AudioClip() {
  if (buffer_) {
    // A buffer still attached to a source cannot be deleted: take it off those sources first.
    for (AudioSource* s : AudioSource::All())
      if (s->boundBuffer() == buffer_) s->ReleaseVoice();
    ReleaseBuffer();
  }
}

bool AudioClip::ReadAgain(std::vector<int16_t>& out, std::string& why) const {
  int channels = 1, rate = 0;
  switch (reread_) {
    case Reread::None:
      why = "it was made in memory and has nothing to read back from";
      return false;
    case Reread::SoundFile: {
#ifdef __EMSCRIPTEN__
      PcmWav::Contents wav;
      std::string error;
      if (!PcmWav::ReadFile(sourceFile_, wav, error)) {
        why = sourceFile_ + " cannot be decoded (" + error + ")";
        return false;
      }
      out = std::move(wav.samples);
      channels = wav.channels;
      rate = wav.sampleRate;
#else
      SF_INFO info{};
      std::string opened;
      const int fd = RegularFile::OpenForReading(sourceFile_, opened);
      if (fd < 0) {
        why = sourceFile_ + " cannot be read (it " + opened + ")";
        return false;
      }
      SNDFILE* sf = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);  // closes fd, also when it fails
      if (!sf) {
        why = sourceFile_ + " cannot be read (" + sf_strerror(nullptr) + ")";
        return false;
      }
      std::string error;
      if (!ReadOpened(sf, info, out, channels, error)) {
        why = sourceFile_ + " cannot be decoded (" + error + ")";
        return false;
      }
      rate = info.samplerate;
#endif
      break;
    }
    case Reread::BakedPatch:
      if (!BakedSounds::ReadBaked(sourceFile_, patchDigest_, out, rate, why)) return false;
      break;
    case Reread::SynthesisedPatch: {
      std::string text;
      if (!JsonInput::ReadFile(sourceFile_, AssetDatabase::kMaxFileBytes, text, why)) {
        why = sourceFile_ + ": " + why;
        return false;
      }
      if (BakedSounds::Digest(text) != patchDigest_) {
        why = sourceFile_ + " was edited since it was loaded";
        return false;
      }
      SoundPatch patch;
      std::vector<std::string> errors;
      if (!SoundPatch::Parse(text, patch, errors)) {
        why = sourceFile_ + " no longer parses";
        return false;
      }
      const std::vector<float> samples = patch.Render();
      out = ToPcm16(samples.data(), samples.size());
      rate = patch.sampleRate;
      break;
    }
  }
  if (channels != channels_ || rate != sampleRate_ || out.size() != frames_ * static_cast<size_t>(channels_)) {
    char was[160];
    std::snprintf(was, sizeof(was), " changed since it was loaded (%d channel(s) at %d Hz, %zu frames; now %d at %d Hz, %zu)",
                  channels_, sampleRate_, frames_, channels, rate, out.size() / static_cast<size_t>(channels));
    why = sourceFile_ + was;
    std::vector<int16_t>().swap(out);
    return false;
  }
  return true;
}

// True when pcm_ holds samples, reading them again if they were dropped. A clip made in memory has
// no way back and gives false once it is empty.
bool AudioClip::EnsureSamples() {
  if (!pcm_.empty()) return true;
  if (reread_ == Reread::None || rereadFailed_ || frames_ == 0) return false;
  std::string why;
  if (!ReadAgain(pcm_, why)) {
    // Remembered so that later calls neither go to the disk again nor repeat the log line.
    rereadFailed_ = true;
    Log::Write("AUDIO: %s: its samples could not be read again for this audio device: %s; the clip stays silent. "
               "Keep the game's sound files in place and unchanged while it runs",
               name_.c_str(), why.c_str());
    return false;
  }
  return true;
}

// Uploads on first use and returns the same buffer while the device lasts. 0 means nothing to
// play: no OpenAL device, an empty clip or a failed upload.
uint32_t AudioClip::AlBuffer() {
  AudioDevice* dev = AudioDevice::Current();
  if (!dev || !dev->hasAl() || frames_ == 0) return 0;
  // Buffer ids belong to the device that made them, so an id from an earlier generation must not
  // be handed out even though it isn't 0.
  if (buffer_ && bufferDevice_ == dev->generation()) return buffer_;
  if (buffer_) ReleaseBuffer();  // made on a device that is gone
  if (!EnsureSamples()) return 0;
  ALuint b = 0;
  // Clears an error left by earlier OpenAL calls, which the check below would otherwise blame on
  // alGenBuffers.
  alGetError();
  alGenBuffers(1, &b);
  if (alGetError() != AL_NO_ERROR || b == 0) {
    Log::Write("AUDIO: %s: could not create an OpenAL buffer; the clip stays silent", name_.c_str());
    return 0;
  }
  alBufferData(b, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm_.data(),
               static_cast<ALsizei>(pcm_.size() * sizeof(int16_t)), sampleRate_);
  if (alGetError() != AL_NO_ERROR) {
    // The buffer isn't recorded in the clip yet, so it would leak if it weren't deleted here.
    alDeleteBuffers(1, &b);
    Log::Write("AUDIO: %s: OpenAL refused the sample data (%d Hz, %d channels); the clip stays silent",
               name_.c_str(), sampleRate_, channels_);
    return 0;
  }
  buffer_ = b;
  bufferDevice_ = dev->generation();
  // Adds no duplicate: buffer_ was 0 or released above, and releasing takes the clip off the list.
  Buffered().push_back(this);
  // OpenAL copied the samples; a clip that can read them again keeps no second copy (swap: clear keeps the
  // allocation).
  if (reread_ != Reread::None) std::vector<int16_t>().swap(pcm_);
  return buffer_;
}

// Forgets the buffer in any case, but calls OpenAL only if the same device generation is still
// current; otherwise the id could name another clip's buffer. Calling it twice does no harm.
void AudioClip::ReleaseBuffer() {
  if (!buffer_) return;
  AudioDevice* dev = AudioDevice::Current();
  // Only the device that made the buffer can delete it; one that is gone took it along.
  if (dev && dev->hasAl() && dev->generation() == bufferDevice_) {
    ALuint b = buffer_;
    alDeleteBuffers(1, &b);
  }
  buffer_ = 0;
  bufferDevice_ = 0;
  auto& v = Buffered();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// This is the live list, not a copy: AlBuffer and ReleaseBuffer change it, so a caller that
// triggers either while looping must loop over a copy.
const std::vector<AudioClip*>& AudioClip::WithBuffers() { return Buffered(); }
