// A throw-away assets folder for one test: files written from strings, removed afterwards.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

// Creates a folder of its own, fills it through Write and deletes it with the object; process id
// and counter keep simultaneous tests apart.
class TempAssets {
 public:
  TempAssets() {
    const char* base = std::getenv("GAME_DATA_DIR_ROOT");
    std::filesystem::path root = base && *base ? base : std::filesystem::temp_directory_path().string();
    static int counter = 0;
    root /= "assets-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // Clears what an earlier process with the same id may have left.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    dir_ = root.string();
  }
  ~TempAssets() {
    // With an error code a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  void Write(const std::string& relPath, const std::string& text) const {
    const std::filesystem::path p = std::filesystem::path(dir_) / relPath;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};
