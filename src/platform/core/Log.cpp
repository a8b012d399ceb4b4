// The one-line debug log.
#include "platform/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace Log {
namespace {
// The id is the handle for removal, since std::function objects cannot be compared with each
// other.
struct Sink {
  int id;
  std::function<void(std::string_view)> fn;
};
std::vector<Sink>& Sinks() {
  static std::vector<Sink> sinks;
  return sinks;
}
int nextId = 1;
bool quiet = false;
}  // namespace

void WriteLine(std::string_view line) {
  if (!quiet) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
  // Quiet mode silences stderr only; sinks still get the line. A sink must not add or remove sinks
  // from inside its call, as that would invalidate this iteration.
  for (auto& s : Sinks()) s.fn(line);
}

void Write(const char* fmt, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n < 0) return;
  // vsnprintf returns the untruncated length: a 2000-character message gives n = 2000, but buf
  // holds 1023 characters and the terminator.
  size_t len = static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1;
  // One line: a newline in the text would split it for every reader of the log.
  for (size_t i = 0; i < len; ++i)
    if (buf[i] == '\n' || buf[i] == '\r') buf[i] = ' ';
  WriteLine(std::string_view(buf, len));
}

int AddSink(std::function<void(std::string_view)> sink) {
  Sinks().push_back({nextId, std::move(sink)});
  // Ids count up and are not reused, so removing a stale id does nothing.
  return nextId++;
}

void RemoveSink(int id) {
  auto& s = Sinks();
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i].id == id) {
      s.erase(s.begin() + static_cast<long>(i));
      return;
    }
}

void SetQuiet(bool q) { quiet = q; }
}  // namespace Log
