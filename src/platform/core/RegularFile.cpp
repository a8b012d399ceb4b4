// Safe opening of the game's files.
#include "platform/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace RegularFile {
namespace {
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}
}  // namespace

int OpenForReading(const std::string& path, std::string& error, bool* notFound) {
  if (notFound) *notFound = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      if (notFound) *notFound = true;
      error = "not found";
    } else {
      error = std::string("cannot be opened: ") + std::strerror(errno);
    }
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = std::string("cannot be examined: ") + std::strerror(errno);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    error = std::string("is ") + KindOf(st.st_mode) + ", not a regular file";
    ::close(fd);
    return -1;
  }
  // Reads of a regular file never block; clearing the flag keeps later users (sndfile, FreeType) on
  // the plain semantics they expect.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool ReadAll(const std::string& path, size_t maxBytes, std::string& out, std::string& error, bool* notFound) {
  out.clear();
  const int fd = OpenForReading(path, error, notFound);
  if (fd < 0) return false;
  struct stat st {};
  ::fstat(fd, &st);
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    error = "is " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) + "-byte limit";
    return false;
  }
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  // The file may change under us; never read past the size we checked, and take a shorter read as final.
  while (got < out.size()) {
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::string("cannot be read: ") + std::strerror(errno);
      ::close(fd);
      out.clear();
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  ::close(fd);
  return true;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int CreateFresh(const std::string& path, int extraFlags) {
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | extraFlags;
  int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0 && errno == EEXIST) {
    // unlink removes a link itself, never its target; if something is planted again in between, the
    // exclusive create fails instead of following it.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
    fd = ::open(path.c_str(), flags, 0600);
  }
  return fd;
}

int OpenForAppend(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) {
    struct stat st {};
    if (errno == ELOOP && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) error = "is a symbolic link, not written through";
    else if (errno == ENXIO) error = "is a FIFO, not a regular file";  // no reader: the non-blocking open refuses
    else error = std::string("cannot be opened: ") + std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = std::string("is ") + KindOf(st.st_mode) + ", not a regular file";
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}
}  // namespace RegularFile
