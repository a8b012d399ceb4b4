// The file-backed preference store.
#include "platform/prefs/FilePrefStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef __EMSCRIPTEN__
#include <SDL.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

using nlohmann::json;

namespace {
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
    if (problem.empty()) problem = why;
    return false;
  }
  MemoryPrefStore::Values& out_;
  size_t size_;
  int depth_ = 0;
  std::string key_;
};

ReadOutcome ReadValues(const std::string& path, MemoryPrefStore::Values& out, std::string& why) {
  out.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = errno == ENOENT ? "missing" : std::string("unreadable (") + std::strerror(errno) + ")";
    return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Bad;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = "not a regular file";
    return ReadOutcome::Bad;
  }
  if (static_cast<unsigned long long>(st.st_size) > FilePrefStore::kMaxFileBytes) {
    ::close(fd);
    why = "oversized (" + std::to_string(st.st_size) + " bytes, more than 1 MiB)";
    return ReadOutcome::Bad;
  }
  std::string text(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  text.resize(got);
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    why = "empty";
    return ReadOutcome::Bad;
  }
  FlatObjectReader reader(out, text.size());
  if (!json::sax_parse(text, &reader) || !reader.problem.empty()) {
    why = reader.problem.empty() ? "damaged (not a preference file)" : reader.problem;
    out.clear();
    return ReadOutcome::Bad;
  }
  return ReadOutcome::Ok;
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
  temp_ = file_ + ".tmp";

  std::string whyFile, whyBackup;
  const ReadOutcome main = ReadValues(file_, values_, whyFile);
  if (main == ReadOutcome::Ok) {
    loadedFrom_ = Source::File;
    fileIsGood_ = true;
    return;
  }
  const ReadOutcome bak = ReadValues(backup_, values_, whyBackup);
  if (bak == ReadOutcome::Ok) {
    loadedFrom_ = Source::Backup;
    Log::Write("PREFS: %s is %s; using the backup %s", file_.c_str(), whyFile.c_str(), backup_.c_str());
    return;
  }
  values_.clear();
  loadedFrom_ = Source::Empty;
  if (main == ReadOutcome::Missing && bak == ReadOutcome::Missing)
    Log::Write("PREFS: no preferences in %s yet; starting empty", folder_.c_str());
  else
    Log::Write("PREFS: %s is %s and its backup is %s; starting with empty preferences", file_.c_str(), whyFile.c_str(),
               whyBackup.c_str());
}

void FilePrefStore::SetString(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value && fileIsGood_ && !writeFailing_) return;
  MemoryPrefStore::SetString(key, value);
  Write();
}

void FilePrefStore::DeleteKey(std::string_view key) {
  if (!HasKey(key)) return;
  MemoryPrefStore::DeleteKey(key);
  Write();
}

bool FilePrefStore::Save() { return Write(); }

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
  if (text.size() > kMaxFileBytes) return Fail("the preferences would take " + std::to_string(text.size()) + " bytes, over 1 MiB", EFBIG);

  const int fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Fail("cannot create " + temp_, errno);
  if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp_.c_str());
    return Fail("cannot write " + temp_, err);
  }
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp_.c_str());
    return Fail("cannot write " + temp_, err);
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
  if (::rename(temp_.c_str(), file_.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp_.c_str());
    return Fail("cannot replace " + file_, err);
  }
  const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  fileIsGood_ = true;
  writeFailing_ = false;
  return true;
}
