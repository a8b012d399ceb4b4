// Writing sound to a 16-bit PCM WAV file (the sound baker's output, test captures).
#pragma once
#include <string>
#include <vector>

namespace WavFile {
// Writes interleaved floats in -1..1 (clamped) through a temporary file renamed into place, so a reader
// never sees half a file. A non-empty comment is stored in the file's text chunk. False, with the reason
// in `error`, when it cannot be written.
bool Write(const std::string& path, const std::vector<float>& interleaved, int channels, int sampleRate,
           std::string& error, const std::string& comment = {});
}  // namespace WavFile
