// A throw-away data folder and a capture of the store's log lines, for the preference tests.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/core/Log.h"

class TempFolder {
 public:
  TempFolder() {
    const char* base = std::getenv("GAME_DATA_DIR_ROOT");
    std::filesystem::path root = base && *base ? base : std::filesystem::temp_directory_path().string();
    static int counter = 0;
    root /= "prefs-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    dir_ = root.string();
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const { std::ofstream(Path(name), std::ios::binary) << bytes; }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
  // Names of the folder's entries that start with prefix, sorted.
  std::vector<std::string> Names(const std::string& prefix = {}) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      const std::string n = e.path().filename().string();
      if (n.rfind(prefix, 0) == 0) names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Whether some regular file of the folder holds exactly these bytes.
  bool SomeFileHolds(const std::string& bytes) const {
    for (const std::string& n : Names())
      if (std::filesystem::is_regular_file(Path(n)) && Read(n) == bytes) return true;
    return false;
  }

 private:
  std::string dir_;
};

// Collects the PREFS lines logged while it lives, and keeps standard error quiet.
class PrefsLog {
 public:
  PrefsLog() {
    Log::SetQuiet(true);
    // The sink holds this, so the destructor has to remove it before lines is destroyed.
    id_ = Log::AddSink([this](std::string_view l) {
      if (l.rfind("PREFS:", 0) == 0) lines.emplace_back(l);
    });
  }
  ~PrefsLog() {
    Log::RemoveSink(id_);
    Log::SetQuiet(false);
  }
  std::vector<std::string> lines;

 private:
  int id_;
};
