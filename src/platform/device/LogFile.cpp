// Copying log lines to a file.
#include "platform/device/LogFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/core/Log.h"

// Moves an existing log aside, opens a fresh one and registers a sink that writes through file_.
// The destructor therefore removes the sink before closing the file, or a later log line would
// write to a closed handle.
LogFile::LogFile(std::string path) : path_(std::move(path)) {
  std::error_code ec;
  if (std::filesystem::exists(path_, ec)) std::filesystem::rename(path_, path_ + ".prev", ec);
  file_ = std::fopen(path_.c_str(), "w");
  if (!file_) {
    Log::Write("DEVICE: cannot write the log file %s (%s); the log goes to standard error only", path_.c_str(),
               std::strerror(errno));
    return;
  }
  sink_ = Log::AddSink([this](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
  });
}

LogFile::~LogFile() {
  if (sink_) Log::RemoveSink(sink_);
  if (file_) std::fclose(file_);
}
