// 16-bit PCM WAV files read and written without a codec library: what the sound baker writes (mono or
// stereo PCM with its comment in a LIST/INFO "ICMT" chunk) is all the browser build needs to read.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace PcmWav {
struct Contents {
  int channels = 0;
  int sampleRate = 0;
  std::vector<int16_t> samples;  // interleaved
  std::string comment;           // the ICMT text, "" when none
};
// False, with the reason in `why`, for anything but a whole RIFF/WAVE file of 16-bit PCM.
bool Parse(std::string_view bytes, Contents& out, std::string& why);
bool ReadFile(const std::string& path, Contents& out, std::string& why);
// The file's bytes: RIFF/WAVE, "fmt " of 16-bit PCM, an INFO list with the comment when there is one, "data".
std::string Encode(const std::vector<int16_t>& interleaved, int channels, int sampleRate, const std::string& comment);
}  // namespace PcmWav
