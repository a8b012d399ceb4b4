// What the fuzz targets share: a check that stops the run with the input saved, and a scratch folder.
#pragma once
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// A broken invariant aborts in every build type, so libFuzzer keeps the input that broke it.
#define FUZZ_CHECK(cond, ...)                              \
  do {                                                     \
    if (!(cond)) {                                         \
      std::fprintf(stderr, "fuzz: failed %s: ", #cond);    \
      std::fprintf(stderr, __VA_ARGS__);                   \
      std::fputc('\n', stderr);                            \
      std::abort();                                        \
    }                                                      \
  } while (0)

// A folder for this process only, removed at exit. Memory-backed when the machine has /dev/shm: the
// targets write and flush a file per input, which a disk would make the slowest part of the run.
inline const std::string& FuzzScratchFolder(const char* name) {
  static const std::string folder = [name] {
    std::error_code ec;
    std::filesystem::path base = "/dev/shm";
    if (const char* t = std::getenv("FUZZ_TMPDIR"); t && *t) base = t;
    else if (!std::filesystem::is_directory(base, ec) || ::access("/dev/shm", W_OK) != 0)
      base = std::filesystem::temp_directory_path();
    // A run stopped by a finding leaves its folder behind; the next run clears those of dead processes.
    const std::string prefix = std::string(name) + "-";
    for (const auto& e : std::filesystem::directory_iterator(base, ec)) {
      const std::string n = e.path().filename().string();
      if (n.rfind(prefix, 0) != 0) continue;
      const long pid = std::strtol(n.c_str() + prefix.size(), nullptr, 10);
      if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) std::filesystem::remove_all(e.path(), ec);
    }
    std::filesystem::path root = base / (prefix + std::to_string(::getpid()));
    std::filesystem::remove_all(root, ec);
    std::filesystem::create_directories(root);
    return root.string();
  }();
  // Registered once the string is built, so it runs before the string is destroyed.
  static const bool cleanup = [] {
    std::atexit([] {
      std::error_code e;
      std::filesystem::remove_all(folder, e);
    });
    return true;
  }();
  (void)cleanup;
  return folder;
}
