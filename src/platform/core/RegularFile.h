// Reading and writing the game's files so that nothing planted in their place can stall or redirect it.
//
// Reading opens without blocking and takes only regular files: a FIFO would block the open (or the
// first read) forever, a device could stream without end. Writing creates files that did not exist
// (never following a symbolic link) with the owner's permissions only.
#pragma once
#include <cstddef>
#include <string>

namespace RegularFile {
// An open descriptor of a regular file, or -1 with `error` saying why ("not found", "is a FIFO, not a
// regular file", "cannot be opened: Permission denied"); notFound is set for a missing path.
int OpenForReading(const std::string& path, std::string& error, bool* notFound = nullptr);

// The whole file of at most maxBytes; false with `error` otherwise ("is 5000000 bytes, more than the
// 4194304-byte limit", or one of OpenForReading's reasons).
bool ReadAll(const std::string& path, size_t maxBytes, std::string& out, std::string& error, bool* notFound = nullptr);

// Whether path names a regular file now (for existence checks that must not open it).
bool Exists(const std::string& path);

// Creates path for writing (flags added to O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode
// 0600). An entry already there (a stale file, a planted link) is unlinked first, never followed or
// written through; a folder there makes the call fail. Returns the descriptor or -1 with errno set.
int CreateFresh(const std::string& path, int extraFlags = 0);

// Opens path for appending (mode 0600 when created), never through a symbolic link and only when it
// is a regular file. Returns the descriptor or -1 with `error` saying why ("is a symbolic link, not
// written through", "is a FIFO, not a regular file", "Permission denied").
int OpenForAppend(const std::string& path, std::string& error);

// Writes all of text, retrying short writes; false with errno set.
bool WriteAll(int fd, const std::string& text);
}  // namespace RegularFile
