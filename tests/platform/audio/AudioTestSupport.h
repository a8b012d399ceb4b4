// Shared bits of the audio tests: OpenAL's null driver unless told otherwise, log capture, tones, temp dirs.
#pragma once
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace audiotest {

// Tests never reach for a sound card: the null driver unless the environment (the wave child) says otherwise.
inline const bool kNullDriver = [] {
  setenv("ALSOFT_DRIVERS", "null", 0);
  return true;
}();

// Collects log lines while alive; keeps standard error quiet.
struct LogCapture {
  std::vector<std::string> lines;
  int id;
  LogCapture() {
    Log::SetQuiet(true);
    id = Log::AddSink([this](std::string_view l) { lines.emplace_back(l); });
  }
  ~LogCapture() {
    Log::RemoveSink(id);
    Log::SetQuiet(false);
  }
  int Count(std::string_view prefix) const {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
  }
};

// A mono sine of `seconds` at `hz`.
inline std::unique_ptr<AudioClip> Tone(float seconds, float hz = 440.f, int rate = 22050, float amplitude = 0.5f) {
  const size_t n = static_cast<size_t>(seconds * static_cast<float>(rate));
  std::vector<float> s(n);
  for (size_t i = 0; i < n; ++i)
    s[i] = amplitude * std::sin(6.2831853f * hz * static_cast<float>(i) / static_cast<float>(rate));
  return AudioClip::FromFloats("tone", s.data(), s.size(), 1, rate);
}

// A folder removed with the test.
struct TempDir {
  std::filesystem::path path;
  explicit TempDir(const std::string& tag) {
    const char* base = std::getenv("GAME_DATA_DIR_ROOT");
    static int counter = 0;
    path = std::filesystem::path(base && *base ? base : std::filesystem::temp_directory_path().string()) /
           (tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

}  // namespace audiotest
