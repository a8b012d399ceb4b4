// WAV output without libsndfile, through a temporary file renamed into place as on the desktop.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/audio/WavFile.h"
#include "platform/audio/PcmWav.h"

namespace WavFile {
// Converts float samples to 16-bit integers, has PcmWav::Encode build the whole file in memory,
// writes that to a temporary file beside the target and renames it into place, so the target's
// name is touched only once the data is written.
bool Write(const std::string& path, const std::vector<float>& interleaved, int channels, int sampleRate,
           std::string& error, const std::string& comment) {
  if (channels < 1 || sampleRate < 1 || interleaved.size() % static_cast<size_t>(channels) != 0) {
    error = "samples do not fill whole frames";
    return false;
  }
  std::vector<int16_t> pcm(interleaved.size());
  for (size_t i = 0; i < pcm.size(); ++i) {
    // NaN and infinity become silence, as lround has no defined result for them. Full scale maps
    // to 32767 and -32767, and 0.5 to 16384.
    const float s = std::isfinite(interleaved[i]) ? std::clamp(interleaved[i], -1.f, 1.f) : 0.f;
    pcm[i] = static_cast<int16_t>(std::lround(s * 32767.f));
  }
  const std::string bytes = PcmWav::Encode(pcm, channels, sampleRate, comment);
  const std::string temp = path + ".tmp";
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
      error = "cannot write " + temp;
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    error = ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}
}  // namespace WavFile
