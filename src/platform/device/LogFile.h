// The debug log's file: every Log line is also appended to a file in the data folder, flushed at once so a
// crash keeps everything before it. The previous run's file is kept beside it as <name>.prev.
#pragma once
#include <cstdio>
#include <string>

class LogFile {
 public:
  // Opens (replacing the previous run's file) and starts copying log lines; a file that cannot be opened
  // is reported once and the log goes on to standard error only.
  explicit LogFile(std::string path);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  bool isOpen() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  int sink_ = 0;
};
