// A throw-away folder for one test, under the build's test-data folder when the build names one.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The folder lives as long as the object: made empty on construction, deleted on destruction. A
// forked child that ends in _exit skips the destructor, so the parent keeps its files.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name) {
    const char* base = std::getenv("GAME_DATA_DIR_ROOT");
    std::filesystem::path root = base && *base ? base : std::filesystem::temp_directory_path().string();
    static int counter = 0;
    // Process id and counter keep names apart: "save-full" first in process 4242 gives
    // "save-full-4242-0".
    root /= name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    std::filesystem::create_directories(root);
    path_ = root.string();
  }
  ~ScratchFolder() {
    // A test may have left it read-only.
    std::error_code ec;
    // Each directory gets its permissions back before the iterator steps into it; deleting entries
    // needs a writable parent.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->is_directory(ec)) ::chmod(it->path().c_str(), 0755);
    ::chmod(path_.c_str(), 0755);
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the folder while the other still uses it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
