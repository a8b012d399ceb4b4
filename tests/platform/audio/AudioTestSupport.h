// Shared bits of the audio tests: OpenAL's null driver unless told otherwise, log capture, tones, temp dirs,
// and a child process whose output OpenAL's wave writer captures.
#pragma once
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"

extern char** environ;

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

// OpenAL picks its backend once per process and the test executables run on the null driver, so what is
// really mixed is captured in a child: this executable again, filtered to one test, with the wave writer
// chosen through its environment and writing `dir`/capture.wav (stereo 16-bit at 22050 Hz). The child finds
// `dir` in the variable childVar (its test skips when that is unset). Fails unless the child passes.
inline ::testing::AssertionResult RunWaveChild(const std::string& test, const TempDir& dir, const char* childVar) {
  const std::string conf = dir / "alsoft.conf";
  std::ofstream(conf) << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 22050\n"
                      << "[wave]\nfile = " << (dir / "capture.wav") << "\n";
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "ALSOFT_", 7) != 0 && std::strncmp(*e, childVar, std::strlen(childVar)) != 0)
      env.emplace_back(*e);
  env.push_back("ALSOFT_DRIVERS=wave");
  env.push_back("ALSOFT_CONF=" + conf);
  env.push_back(std::string(childVar) + "=" + dir.path.string());
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string exe = "/proc/self/exe", filter = "--gtest_filter=" + test;
  char* argv[] = {exe.data(), filter.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
    return ::testing::AssertionFailure() << "the child could not be started";
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return ::testing::AssertionFailure() << "the child was lost";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return ::testing::AssertionFailure() << "the child failed; its output is above";
  return ::testing::AssertionSuccess();
}

// The child's capture, decoded.
inline std::unique_ptr<AudioClip> ReadCapture(const TempDir& dir, std::string& error) {
  std::ifstream f(dir / "capture.wav", std::ios::binary);
  std::stringstream bytes;
  bytes << f.rdbuf();
  return AudioClip::Decode("capture.wav", bytes.str(), error);
}

// Waits until the device has mixed up to `until` (seconds of its own mix clock, which advances with the
// captured file however loaded the machine is); gives up, false, after 20 s of wall time.
inline bool MixUntil(AudioDevice& dev, double until) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (dev.mixedSeconds() < until) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace audiotest
