// Baking patches to WAV and reading them back: libsndfile both ways, the patch digest in the comment.
#include "platform/audio/BakedSounds.h"

#ifdef __EMSCRIPTEN__
#include "platform/audio/PcmWav.h"
#else
#include <sndfile.h>
#endif

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundPatch.h"
#include "platform/audio/WavFile.h"
#include "platform/core/RegularFile.h"

namespace {
// The build names its bake folder (one per build folder, so two builds never read each other's files).
#ifdef GAME_BAKED_SOUNDS_DIR
constexpr const char* kBuildFolder = GAME_BAKED_SOUNDS_DIR;
#else
// Without the build's define the folder is empty, so WavPathFor returns "" and Load gives null
// unless SetFolder names one.
constexpr const char* kBuildFolder = "";
#endif

std::string& CurrentFolder() {
  static std::string folder = kBuildFolder;
  return folder;
}

// The comment a baked file carries: the digest of the patch text it was rendered from.
std::string StampFor(std::string_view digest) { return "patch " + std::string(digest); }
}  // namespace

namespace BakedSounds {

const std::string& DefaultFolder() {
  static const std::string folder = kBuildFolder;
  return folder;
}

const std::string& Folder() { return CurrentFolder(); }
void SetFolder(std::string folder) { CurrentFolder() = std::move(folder); }

std::string WavPathFor(std::string_view patchPath) {
  if (CurrentFolder().empty()) return {};
  // The patch path must be relative, because joining an absolute one discards the folder. Only the
  // last extension is replaced, so "a/Hit.v2.patch" becomes "a/Hit.v2.wav".
  std::filesystem::path p = std::filesystem::path(CurrentFolder()) / std::filesystem::path(patchPath);
  p.replace_extension(".wav");
  return p.string();
}

std::string Digest(std::string_view patchText) {
  uint64_t h = 1469598103934665603ull;
  // Each byte is mixed in by XOR and a multiplication that wraps at 64 bits; unsigned char keeps
  // bytes above 127 from being sign-extended. Changing either constant makes every WAV baked
  // earlier count as out of date.
  for (unsigned char c : patchText) h = (h ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof(hex), "%016llx", static_cast<unsigned long long>(h));
  return hex;
}

bool Bake(std::string_view patchText, const std::string& wavPath, std::vector<std::string>& errors, float* seconds) {
  SoundPatch patch;
  if (!SoundPatch::Parse(patchText, patch, errors)) return false;
  const std::vector<float> samples = patch.Render();
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(wavPath).parent_path();
  // ec keeps a failure here from throwing; the write is still tried, and its error is the one
  // reported.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::string error;
  if (!WavFile::Write(wavPath, samples, 1, patch.sampleRate, error, StampFor(Digest(patchText)))) {
    errors.push_back(wavPath + ": " + error);
    return false;
  }
  // Set only on success: 22050 mono samples at 44100 give 0.5.
  if (seconds) *seconds = static_cast<float>(samples.size()) / static_cast<float>(patch.sampleRate);
  return true;
}

bool ReadBaked(const std::string& wav, std::string_view digest, std::vector<int16_t>& pcm, int& sampleRate,
               std::string& why) {
  // Opened through the regular-file reader, so a FIFO in the bake's place is refused, not waited on.
  std::string error;
  bool notFound = false;
  const int fd = RegularFile::OpenForReading(wav, error, &notFound);
  if (fd < 0) {
    why = notFound ? "no baked WAV at " + wav : "the baked WAV " + wav + " " + error;
    return false;
  }
#ifdef __EMSCRIPTEN__
  // The browser build reads the baker's files itself (it has no codec library); the descriptor only
  // proved the path a regular file.
  ::close(fd);
  PcmWav::Contents c;
  if (!PcmWav::ReadFile(wav, c, error)) {
    why = "the baked WAV " + wav + " cannot be read (" + error + ")";
    return false;
  }
  if (c.comment != StampFor(digest)) {
    why = "the baked WAV " + wav + " is older than the patch (it was baked from other text)";
    return false;
  }
  if (c.channels != 1) {
    why = "the baked WAV " + wav + " is not the baker's 16-bit mono PCM";
    return false;
  }
  pcm = std::move(c.samples);
  sampleRate = c.sampleRate;
  return true;
#else
  SF_INFO info{};
  SNDFILE* sf = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);  // closes fd, also when it fails
  if (!sf) {
    why = "the baked WAV " + wav + " cannot be read (" + sf_strerror(nullptr) + ")";
    return false;
  }
  const char* stamp = sf_get_string(sf, SF_STR_COMMENT);
  if (!stamp || StampFor(digest) != stamp) {
    sf_close(sf);
    why = "the baked WAV " + wav + " is older than the patch (it was baked from other text)";
    return false;
  }
  // Only what the baker writes is taken: 16-bit mono PCM, so reading it is a copy.
  if (info.channels != 1 || (info.format & SF_FORMAT_SUBMASK) != SF_FORMAT_PCM_16 || info.frames <= 0 ||
      info.samplerate < 8000 || info.samplerate > 192000) {
    sf_close(sf);
    why = "the baked WAV " + wav + " is not the baker's 16-bit mono PCM";
    return false;
  }
  std::vector<int16_t> samples(static_cast<size_t>(info.frames));
  const sf_count_t got = sf_readf_short(sf, samples.data(), info.frames);
  sf_close(sf);
  if (got != info.frames) {
    why = "the baked WAV " + wav + " is cut short";
    return false;
  }
  pcm = std::move(samples);
  sampleRate = info.samplerate;
  return true;
#endif
}

std::unique_ptr<AudioClip> Load(const std::string& patchPath, std::string_view patchText, std::string& why) {
  const std::string wav = WavPathFor(patchPath);
  if (wav.empty()) {
    why = "this build bakes no sounds";
    return nullptr;
  }
  std::vector<int16_t> pcm;
  int rate = 0;
  // ReadBaked accepts only mono at 8000 to 192000, within what FromSamples asserts, so an odd file
  // ends in null with a reason instead of an assertion.
  if (!ReadBaked(wav, Digest(patchText), pcm, rate, why)) return nullptr;
  return AudioClip::FromSamples(patchPath, std::move(pcm), 1, rate);
}

}  // namespace BakedSounds
