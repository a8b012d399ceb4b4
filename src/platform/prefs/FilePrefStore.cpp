// The file-backed preference store.
#include "platform/prefs/FilePrefStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef __EMSCRIPTEN__
#include <SDL.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"

using nlohmann::json;

namespace {
// Keeps string preferences in memory and mirrors them to a JSON file that is replaced whole on
// each write. The constructor loads the main file, then the backup, and otherwise starts empty;
// changes go to the in-memory map first and then through Write(). Two flags steer this:
// fileIsGood_ decides whether the current file may become the backup, and writeFailing_ limits
// logging to the first of a run of failures and makes an unchanged value try the disk again.
enum class ReadOutcome { Ok, Missing, Bad };

// Takes exactly one flat object of string values; anything else is refused at the first token that
// breaks the shape, so no tree is built and no depth is reached.
class FlatObjectReader final : public nlohmann::json_sax<json> {
 public:
  FlatObjectReader(MemoryPrefStore::Values& out, size_t size) : out_(out), size_(size) {}
  std::string problem;
  // Each reason follows "<file> is" in the log line.
  static constexpr const char* kNotString = "not a preference file: it holds a value that is not a string";

  bool null() override { return Refuse(kNotString); }
  bool boolean(bool) override { return Refuse(kNotString); }
  bool number_integer(number_integer_t) override { return Refuse(kNotString); }
  bool number_unsigned(number_unsigned_t) override { return Refuse(kNotString); }
  bool number_float(number_float_t, const string_t&) override { return Refuse(kNotString); }
  bool binary(binary_t&) override { return Refuse("not a preference file: it holds binary data"); }
  bool string(string_t& v) override {
    if (depth_ != 1) return Refuse("not an object of strings");
    out_[key_] = std::move(v);
    return true;
  }
  bool start_object(std::size_t) override { return ++depth_ == 1 || Refuse("not a preference file: it holds nested objects"); }
  bool key(string_t& k) override {
    key_ = std::move(k);
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override { return Refuse("not a preference file: it holds an array"); }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
    return Refuse(position >= size_ ? "truncated" : "damaged (not a preference file)");
  }

 private:
  bool Refuse(const char* why) {
    // Keeps the first reason, and returning false makes the parser stop.
    if (problem.empty()) problem = why;
    return false;
  }
  MemoryPrefStore::Values& out_;
  size_t size_;
  int depth_ = 0;
  std::string key_;
};

// Reads the file's bytes; Bad says why (unreadable, not a regular file, oversized, empty).
ReadOutcome ReadText(const std::string& path, std::string& text, std::string& why) {
  bool notFound = false;
  if (!RegularFile::ReadAll(path, FilePrefStore::kMaxFileBytes, text, why, &notFound)) {
    if (notFound) why = "missing";
    else if (why.rfind("is ", 0) == 0 && why.find("-byte limit") != std::string::npos) why = "oversized (" + why.substr(3) + ")";
    return notFound ? ReadOutcome::Missing : ReadOutcome::Bad;
  }
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    why = "empty";
    return ReadOutcome::Bad;
  }
  return ReadOutcome::Ok;
}

bool ParseStrict(const std::string& text, MemoryPrefStore::Values& out, std::string& why) {
  out.clear();
  FlatObjectReader reader(out, text.size());
  if (!json::sax_parse(text, &reader) || !reader.problem.empty()) {
    why = reader.problem.empty() ? "damaged (not a preference file)" : reader.problem;
    out.clear();
    return false;
  }
  return true;
}

// End of the JSON string literal that opens at `at` (one past its closing quote), or npos when the
// text ends first. JSON escapes every quote inside a string, so the first unescaped one closes it.
size_t StringEnd(const std::string& text, size_t at) {
  for (size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] == '\\') ++i;
    else if (text[i] == '"') return i + 1;
  }
  return std::string::npos;
}

// The literal's value, or false when it is not a valid JSON string (bad UTF-8, a lone surrogate, a raw
// control character); the parser itself decides, so what is kept is what a strict read would keep.
bool DecodeString(const std::string& text, size_t from, size_t to, std::string& out) {
  try {
    out = json::parse(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(to))
              .get<std::string>();
    return true;
  } catch (const json::exception&) {
    return false;
  }
}

// From a file the strict reader refused, the members that are still whole: a string key with a string
// value, both valid, in a top-level object. Any other member is stepped over (nesting counted, never
// recursed into); the scan stops where the text stops making sense, keeping what came before.
void SalvageMembers(const std::string& text, MemoryPrefStore::Values& out) {
  const size_t n = text.size();
  auto skipSpace = [&](size_t i) {
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    return i;
  };
  size_t i = skipSpace(0);
  if (i >= n || text[i] != '{') return;
  ++i;
  while (true) {
    i = skipSpace(i);
    if (i >= n || text[i] == '}') return;
    if (text[i] == ',') {
      ++i;
      continue;
    }
    if (text[i] != '"') return;
    const size_t keyEnd = StringEnd(text, i);
    if (keyEnd == std::string::npos) return;
    std::string key;
    const bool keyOk = DecodeString(text, i, keyEnd, key);
    i = skipSpace(keyEnd);
    if (i >= n || text[i] != ':') return;
    i = skipSpace(i + 1);
    if (i >= n) return;
    if (text[i] == '"') {
      const size_t valueEnd = StringEnd(text, i);
      if (valueEnd == std::string::npos) return;
      std::string value;
      if (keyOk && DecodeString(text, i, valueEnd, value)) out[std::move(key)] = std::move(value);
      i = valueEnd;
      continue;
    }
    // A value of another type: step to the comma or brace that ends it at this level.
    int depth = 0;
    while (i < n) {
      const char c = text[i];
      if (c == '"') {
        i = StringEnd(text, i);
        if (i == std::string::npos) return;
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      else if (c == '}' || c == ']') {
        if (depth == 0) break;
        --depth;
      } else if (c == ',' && depth == 0) {
        break;
      }
      ++i;
    }
  }
}

// Read as a whole, else what can be salvaged (nothing for a file that could not be read).
struct FileRead {
  ReadOutcome outcome = ReadOutcome::Missing;
  std::string why;
  MemoryPrefStore::Values values;
};

FileRead ReadStoreFile(const std::string& path) {
  FileRead r;
  std::string text;
  r.outcome = ReadText(path, text, r.why);
  if (r.outcome == ReadOutcome::Ok && !ParseStrict(text, r.values, r.why)) {
    r.outcome = ReadOutcome::Bad;
    SalvageMembers(text, r.values);
  }
  return r;
}

// Compact UTC time with nanoseconds: names made from it sort in the order they were made.
std::string TimeStamp() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  tm utc{};
  ::gmtime_r(&ts.tv_sec, &utc);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02d.%09ldZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<long>(ts.tv_nsec));
  return buf;
}

// Renames without ever replacing what is at `to`.
bool RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef __EMSCRIPTEN__
  // The page's folder has one writer on one thread and no hard links: a look before the rename is enough.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
#else
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link fails on an existing name just the same.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
#endif
}

#ifdef __EMSCRIPTEN__
// The page's IndexedDB-backed folder.
std::string DefaultFolder() { return "/data"; }
const char* NoFolderReason() { return "the page mounted no data folder"; }
#else
const char* NoFolderReason() { return SDL_GetError(); }

std::string DefaultFolder() {
  char* p = SDL_GetPrefPath("RoomRush", "RoomRush");
  if (!p) return {};
  std::string s = p;
  SDL_free(p);
  return s;
}
#endif

}  // namespace

FilePrefStore::FilePrefStore(std::string folder) : folder_(std::move(folder)) {
  if (folder_.empty()) {
    folder_ = DefaultFolder();
    if (folder_.empty()) {
      Log::Write("PREFS: no per-user data folder (%s); preferences live in memory only this run; pass --data-dir DIR",
                 NoFolderReason());
      writeFailing_ = true;
      return;
    }
  }
  while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  file_ = folder_ + "/prefs.json";
  backup_ = file_ + ".bak";
  temp_ = file_ + ".tmp.";
  RemoveStaleTemporaries();

  FileRead main = ReadStoreFile(file_);
  if (main.outcome == ReadOutcome::Ok) {
    values_ = std::move(main.values);
    loadedFrom_ = Source::File;
    fileIsGood_ = true;
    return;
  }
  FileRead bak = ReadStoreFile(backup_);
  if (main.outcome == ReadOutcome::Missing && bak.outcome == ReadOutcome::Missing) {
    values_.clear();
    loadedFrom_ = Source::Empty;
    Log::Write("PREFS: no preferences in %s yet; starting empty", folder_.c_str());
    return;
  }
  // A refused file is moved aside before anything can be written: the first save would rename over
  // prefs.json, and the one after would replace the backup, and either may hold what a player earned.
  std::string line = "PREFS: " + file_;
  line += main.outcome == ReadOutcome::Missing ? " is missing" : " refused (" + main.why + "); " + MoveAside(file_);
  if (bak.outcome == ReadOutcome::Ok) {
    line += "; using the backup " + backup_;
    loadedFrom_ = Source::Backup;
  } else {
    line += bak.outcome == ReadOutcome::Missing
                ? "; its backup is missing"
                : "; its backup refused" + std::string(main.outcome == ReadOutcome::Bad ? " too" : "") + " (" + bak.why +
                      "); " + MoveAside(backup_);
    loadedFrom_ = Source::Empty;
  }
  // The backup is older than the file: what the file still holds whole is laid over it.
  const size_t salvaged = main.values.size() + (bak.outcome == ReadOutcome::Bad ? bak.values.size() : 0);
  values_ = std::move(bak.values);
  for (auto& [k, v] : main.values) values_[k] = std::move(v);
  if (salvaged > 0) {
    loadedFrom_ = Source::Salvaged;
    line += "; read " + std::to_string(salvaged) + " value(s) still whole in the refused file(s)";
  } else if (loadedFrom_ == Source::Empty) {
    line += "; starting with empty preferences";
  }
  Log::WriteLine(line);
}

std::string FilePrefStore::MoveAside(const std::string& path) {
  const std::string prefix = path + ".refused-";
  std::string aside;
  int err = 0;
  for (int attempt = 0; attempt < 8; ++attempt) {
    aside = prefix + TimeStamp();
    if (RenameNoReplace(path, aside)) {
      err = 0;
      break;
    }
    err = errno;
    if (err != EEXIST) break;
  }
  if (err != 0) {
    // Saving would destroy it; the values stay in memory instead.
    refusedStuck_ = path;
    refusedErr_ = err;
    return std::string("it cannot be moved aside (") + std::strerror(err) + "), so nothing is saved over it";
  }
  SyncFolder();
  // A few are kept, the newest: enough to recover from, bounded however often a file is refused.
  std::vector<std::string> kept;
  const std::string name = std::filesystem::path(prefix).filename().string();
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder_, ec)) {
    const std::string n = e.path().filename().string();
    if (n.size() > name.size() && n.compare(0, name.size(), name) == 0) kept.push_back(e.path().string());
  }
  std::sort(kept.begin(), kept.end());
  for (size_t i = 0; i + kKeptRefused < kept.size(); ++i)
    if (kept[i] != aside) std::filesystem::remove(kept[i], ec);
  return "moved it to " + aside;
}

void FilePrefStore::RemoveStaleTemporaries() {
  // A temporary file is named after the process writing it; one whose process is gone was never
  // renamed into place, so prefs.json (or its backup) holds what it would have replaced.
  const std::string name = std::filesystem::path(temp_).filename().string();
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder_, ec)) {
    const std::string n = e.path().filename().string();
    if (n.size() <= name.size() || n.compare(0, name.size(), name) != 0) continue;
    const long pid = std::strtol(n.c_str() + name.size(), nullptr, 10);
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink(e.path().c_str());
  }
}

void FilePrefStore::SyncFolder() const {
  const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void FilePrefStore::SetString(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  // An unchanged value skips the disk only if the file already holds it; after a fall-back or a
  // failed write, setting the same value writes again.
  if (it != values_.end() && it->second == value && fileIsGood_ && !writeFailing_) return;
  MemoryPrefStore::SetString(key, value);
  Write();
}

void FilePrefStore::DeleteKey(std::string_view key) {
  // Deleting an absent key costs no write.
  if (!HasKey(key)) return;
  MemoryPrefStore::DeleteKey(key);
  Write();
}

bool FilePrefStore::Save() { return Write(); }

// Takes the error number by value because the cleanup calls made before it can change errno.
// Always returns false, so Write() can return its result directly.
bool FilePrefStore::Fail(const std::string& what, int err) {
  if (!writeFailing_)
    Log::Write("PREFS: cannot save preferences in %s: %s (%s); the old file is kept and the values stay in memory",
               folder_.c_str(), what.c_str(), std::strerror(err));
  writeFailing_ = true;
  return false;
}

bool FilePrefStore::Write() {
  if (file_.empty()) return false;
  json doc = json::object();
  for (auto& [k, v] : values_) doc[k] = v;
  std::string text;
  try {
    text = doc.dump(1);
  } catch (const json::type_error&) {
    // Not UTF-8: the file must stay readable JSON, so invalid bytes are written as U+FFFD.
    if (!utf8Warned_) Log::Write("PREFS: a preference value is not UTF-8 text; its invalid bytes are saved as U+FFFD");
    utf8Warned_ = true;
    text = doc.dump(1, ' ', false, json::error_handler_t::replace);
  }
  text += '\n';
  if (!refusedStuck_.empty())
    return Fail(refusedStuck_ + " was refused and cannot be moved aside, so it is not saved over", refusedErr_);
  if (text.size() > kMaxFileBytes) return Fail("the preferences would take " + std::to_string(text.size()) + " bytes, over 1 MiB", EFBIG);

  // A fresh name, created exclusively and never through a link: nothing planted in the folder can
  // make this write land anywhere else, and two processes never share a temporary file.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = temp_ + std::to_string(::getpid()) + "." + std::to_string(tempSerial_++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return Fail("cannot create " + temp, errno);
  if (!RegularFile::WriteAll(fd, text) || ::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return Fail("cannot write " + temp, err);
  }
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return Fail("cannot write " + temp, err);
  }
  if (fileIsGood_) {
    // The backup becomes the file about to be replaced. Linking keeps prefs.json in place throughout;
    // where links are refused, renaming leaves a moment without it, which reading covers by the backup.
    const std::string linkTemp = backup_ + ".tmp";
    ::unlink(linkTemp.c_str());
    if (::link(file_.c_str(), linkTemp.c_str()) == 0) {
      if (::rename(linkTemp.c_str(), backup_.c_str()) != 0) ::unlink(linkTemp.c_str());
    } else {
      ::rename(file_.c_str(), backup_.c_str());
    }
  }
  if (::rename(temp.c_str(), file_.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return Fail("cannot replace " + file_, err);
  }
  SyncFolder();
  fileIsGood_ = true;
  writeFailing_ = false;
  return true;
}
