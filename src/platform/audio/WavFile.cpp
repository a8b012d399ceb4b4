// WAV output through libsndfile.
#include "platform/audio/WavFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace WavFile {
// Checks the frame layout before touching the disk, converts the samples to 16-bit integers, and
// lets libsndfile write them under a temporary name. The rename comes last, and a failure after
// the open removes the temporary file and puts the reason in error.
bool Write(const std::string& path, const std::vector<float>& interleaved, int channels, int sampleRate,
           std::string& error, const std::string& comment) {
  if (channels < 1 || sampleRate < 1 || interleaved.size() % static_cast<size_t>(channels) != 0) {
    error = "samples do not fill whole frames";
    return false;
  }
  const std::string temp = path + ".tmp";
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* sf = sf_open(temp.c_str(), SFM_WRITE, &info);
  if (!sf) {
    error = sf_strerror(nullptr);
    return false;
  }
  // Set before any sample, so the text chunk lands ahead of the data and a reader finds it on open.
  if (!comment.empty() && sf_set_string(sf, SF_STR_COMMENT, comment.c_str()) != 0) {
    error = sf_strerror(sf);
    sf_close(sf);
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    return false;
  }
  std::vector<short> pcm(interleaved.size());
  for (size_t i = 0; i < pcm.size(); ++i) {
    // clamp lets a NaN through and rounding one has no defined result, so non-finite samples
    // become silence.
    const float s = std::isfinite(interleaved[i]) ? std::clamp(interleaved[i], -1.f, 1.f) : 0.f;
    pcm[i] = static_cast<short>(std::lround(s * 32767.f));
  }
  const sf_count_t frames = static_cast<sf_count_t>(pcm.size() / static_cast<size_t>(channels));
  const bool ok = sf_writef_short(sf, pcm.data(), frames) == frames;
  if (!ok) error = sf_strerror(sf);
  // Closing completes the header, so it must come before the rename.
  sf_close(sf);
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, path, ec);
  if (!ok || ec) {
    // The message is copied first because the remove below overwrites ec.
    if (ec) error = ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}
}  // namespace WavFile
