// A copy of the shipped assets/ folder for one test, made of links, with the files a test changes written
// as real copies: a broken catalogue or scene without copying the megabytes around it.
#pragma once
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

class ContentCopy {
 public:
  ContentCopy() {
    namespace fs = std::filesystem;
    static int counter = 0;
    root_ = fs::path(::testing::TempDir()) / ("content-copy-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(root_);
    fs::create_directories(root_);
    for (const auto& e : fs::directory_iterator(Shipped())) fs::create_directory_symlink(e.path(), root_ / e.path().filename());
  }
  ~ContentCopy() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  ContentCopy(const ContentCopy&) = delete;
  ContentCopy& operator=(const ContentCopy&) = delete;

  static std::filesystem::path Shipped() { return std::filesystem::path(GAME_SOURCE_DIR) / "assets"; }

  // The shipped file's JSON, changed by `edit`, written at `to` (by default in its own place).
  void Change(const std::string& from, const std::function<void(nlohmann::ordered_json&)>& edit, std::string to = {}) {
    namespace fs = std::filesystem;
    if (to.empty()) to = from;
    std::ifstream in(Shipped() / from);
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(in);
    edit(j);
    MakeReal(fs::path(to).parent_path());
    fs::remove(root_ / to);
    std::ofstream(root_ / to) << j.dump(1);
  }
  std::string root() const { return root_.string(); }

 private:
  // Turns each linked folder on the way into a real one whose entries link to the shipped ones.
  void MakeReal(const std::filesystem::path& rel) {
    namespace fs = std::filesystem;
    fs::path at = root_;
    fs::path shipped = Shipped();
    for (const auto& part : rel) {
      at /= part;
      shipped /= part;
      if (fs::is_symlink(at)) {
        fs::remove(at);
        fs::create_directory(at);
        for (const auto& e : fs::directory_iterator(shipped)) {
          if (e.is_directory()) fs::create_directory_symlink(e.path(), at / e.path().filename());
          else fs::create_symlink(e.path(), at / e.path().filename());
        }
      } else if (!fs::exists(at)) {
        fs::create_directory(at);
      }
    }
  }
  std::filesystem::path root_;
};
