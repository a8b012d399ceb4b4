// Copying log lines to a file.
#include "platform/device/LogFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"

LogFile::LogFile(std::string path) : path_(std::move(path)) {
  // Renaming moves a link itself, never its target; the new file is created exclusively and never
  // through a link, so nothing planted in the data folder redirects the log.
  ::rename(path_.c_str(), (path_ + ".prev").c_str());
  const int fd = RegularFile::CreateFresh(path_);
  file_ = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
  if (!file_) {
    const int err = errno;
    if (fd >= 0) ::close(fd);
    Log::Write("DEVICE: cannot write the log file %s (%s); the log goes to standard error only", path_.c_str(),
               std::strerror(err));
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
