// Input recording and replay.
#include "platform/app/InputTape.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"
#include "platform/ui/UiInput.h"

// Keeps a run as one flat list of events plus frames that each name a slice of it by index. While
// recording, Record appends events and EndFrame closes the slice; Save then writes the lot as text
// ending in a checksum. Load rebuilds the same lists line by line, and PlayFrame walks them with
// cursor_. The indices only make sense against the current events_, so everything is reset
// together here. Start preferences are cleared too, so they must be set after this call.
void InputTape::BeginRecording(uint64_t seed) {
  seed_ = seed;
  prefs_.clear();
  frames_.clear();
  events_.clear();
  pendingFirst_ = 0;
  cursor_ = 0;
}

void InputTape::Record(const InputEvent& e) { events_.push_back(e); }

// The new frame takes the events added since the previous EndFrame. With 5 events held and
// pendingFirst_ at 3, it gets firstEvent 3 and eventCount 2, and pendingFirst_ moves to 5. A frame
// without input gets a count of 0.
void InputTape::EndFrame(float dt) {
  Frame f;
  f.dt = dt;
  f.firstEvent = pendingFirst_;
  f.eventCount = static_cast<uint32_t>(events_.size()) - pendingFirst_;
  frames_.push_back(f);
  pendingFirst_ = static_cast<uint32_t>(events_.size());
}

namespace {
// FNV-1a 64: enough to catch damage to a tape (it is no signature: anyone can recompute it).
uint64_t Checksum(std::string_view text) {
  uint64_t h = 0xcbf29ce484222325ull;
  // The bytes must be read as unsigned: a signed char above 127 would be sign-extended and flip
  // the upper bits of h, giving a sum that depends on the platform.
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

// Whole-field number parsing: every character must belong to the number, and it must be finite.
bool ParseDouble(const std::string& t, double& out) {
  if (t.empty()) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // otherwise refuse a good number.
  errno = 0;
  out = std::strtod(t.c_str(), &end);
  // strtod accepts "inf" and "nan" as whole numbers, hence the finite check; "1e999" is caught by
  // ERANGE.
  return end == t.c_str() + t.size() && errno != ERANGE && std::isfinite(out);
}

bool ParseInt(const std::string& t, long lo, long hi, int& out) {
  if (t.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(t.c_str(), &end, 10);
  // The range is checked while the value is still a long, so the cast below cannot change it. On
  // failure out keeps its old value.
  if (end != t.c_str() + t.size() || errno == ERANGE || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

// One JSON string at the start of t; `used` is its length. False when t does not start with a whole,
// valid one.
bool ParseJsonString(std::string_view t, std::string& out, size_t& used) {
  if (t.empty() || t[0] != '"') return false;
  // Finds the closing quote by stepping over each backslash together with the character after it.
  // In "a\"b" the backslash at index 2 jumps to 4, so the escaped quote does not end the string
  // and used becomes 6.
  size_t i = 1;
  while (i < t.size() && t[i] != '"') i += t[i] == '\\' ? 2 : 1;
  if (i >= t.size()) return false;
  used = i + 1;
  try {
    // The scan above only finds the end; the parser decides whether the escapes and characters
    // inside are valid, and throws if not.
    out = nlohmann::json::parse(t.substr(0, used)).get<std::string>();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

// Key names hold spaces ("Left Shift"), which separate fields: a name is written with space and '%'
// as %20 and %25, and "-" stands for none.
std::string EncodeName(const char* name) {
  if (!name[0]) return "-";
  std::string out;
  for (const char* c = name; *c; ++c) {
    if (*c == ' ') out += "%20";
    else if (*c == '%') out += "%25";
    else out += *c;
  }
  // A key really named "-" must not read back as no name, so it is written in escaped form.
  return out == "-" ? "%2D" : out;
}

bool DecodeName(const std::string& field, std::string& out) {
  out.clear();
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      out += field[i];
      continue;
    }
    // An escape needs two characters after the '%'; "a%2" stops here. Decoded text is not scanned
    // again, so "%2520" gives "%20" and not a space.
    if (i + 2 >= field.size()) return false;
    const std::string hex = field.substr(i + 1, 2);
    if (hex == "20") out += ' ';
    else if (hex == "25") out += '%';
    else if (hex == "2D") out += '-';
    else return false;
    i += 2;
  }
  return true;
}

// Two spaces in a row give an empty field, which keeps the later fields in their places, but a
// single space at the end of the line adds none.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f;
  size_t i = 0;
  while (i < line.size()) {
    const size_t end = line.find(' ', i);
    f.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
    if (end == std::string::npos) break;
    i = end + 1;
  }
  return f;
}
}  // namespace

bool InputTape::Save(const std::string& path) const {
  std::string text = "tape 2\nseed " + std::to_string(seed_) + "\n";
  char buf[256];
  // dump() escapes quotes and line breaks, so a preference stays on one line whatever its text
  // holds.
  for (auto& [k, v] : prefs_) text += "p " + nlohmann::json(k).dump() + " " + nlohmann::json(v).dump() + "\n";
  for (const Frame& f : frames_) {
    // %a keeps every bit of the float, so a replay steps exactly the same times.
    std::snprintf(buf, sizeof buf, "f %a\n", static_cast<double>(f.dt));
    text += buf;
    for (uint32_t i = 0; i < f.eventCount; ++i) {
      const InputEvent& e = events_[f.firstEvent + i];
      std::snprintf(buf, sizeof buf, "e %d %d %a %a %s %a %d\n", static_cast<int>(e.type), e.pointerId,
                    static_cast<double>(e.x), static_cast<double>(e.y), EncodeName(e.name).c_str(),
                    static_cast<double>(e.value), static_cast<int>(e.axis));
      text += buf;
    }
  }
  // The checksum covers every line before it, so damage that still parses is caught on load.
  std::snprintf(buf, sizeof buf, "sum %016" PRIx64 "\n", Checksum(text));
  text += buf;
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (!out) {
    Log::Write("TAPE: cannot write %s (%s); the run was not recorded", path.c_str(), std::strerror(errno));
    return false;
  }
  const bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fclose(out) == 0;
  if (!ok) Log::Write("TAPE: writing %s failed; the recording is incomplete", path.c_str());
  return ok;
}

bool InputTape::Load(const std::string& path) {
  BeginRecording(0);
  std::string text, error;
  if (!RegularFile::ReadAll(path, kMaxBytes, text, error)) {
    Log::Write("TAPE: %s %s; nothing to replay", path.c_str(), error.c_str());
    return false;
  }
  int lineNo = 0;
  int version = 0;
  bool sawSeed = false, sawSum = false;
  // Each refusal goes through here: it logs the current line, drops what was loaded so far and
  // returns false, so no half-read tape is left to replay.
  auto fail = [&](const std::string& why) {
    Log::Write("TAPE: %s line %d: %s; the file is not a recording of this game", path.c_str(), lineNo, why.c_str());
    BeginRecording(0);
    return false;
  };
  size_t at = 0;
  while (at < text.size()) {
    const size_t lineStart = at;
    size_t end = text.find('\n', at);
    // A last line without a newline is still read; at then passes the end of the text and the loop
    // stops.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    ++lineNo;
    // This stands before the blank-line skip, so even an empty line after the checksum is refused.
    // The newline that ends the sum line starts no further line.
    if (sawSum) return fail("a line after the checksum");
    if (line.empty()) continue;
    if (line.find('\0') != std::string::npos || line.back() == '\r') return fail("not a text line");
    const size_t space = line.find(' ');
    const std::string tag = line.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    // version doubles as the "header seen" flag: ParseInt accepts only 1 or 2, so 0 means no
    // header yet.
    if (tag != "tape" && version == 0) return fail("no \"tape\" header before it");
    if (tag == "tape") {
      if (version != 0) return fail("a second header");
      if (!ParseInt(rest, 1, 2, version)) return fail("unknown tape version \"" + rest.substr(0, 16) + "\"");
    } else if (tag == "seed") {
      if (sawSeed) return fail("a second seed");
      char* stop = nullptr;
      errno = 0;
      seed_ = std::strtoull(rest.c_str(), &stop, 10);
      // strtoull would take "-1" and wrap it to the largest 64-bit value, so a leading minus is
      // refused explicitly.
      if (rest.empty() || rest[0] == '-' || stop != rest.c_str() + rest.size() || errno == ERANGE) return fail("bad seed");
      sawSeed = true;
    } else if (tag == "p") {
      if (!frames_.empty()) return fail("a preference after the first frame");
      if (prefs_.size() >= kMaxPrefs) return fail("more than " + std::to_string(kMaxPrefs) + " preferences");
      std::string key, value;
      size_t used = 0, used2 = 0;
      // used points just past the key's closing quote. For "a" "b" it is 3, the space sits at 3,
      // the value starts at 4 with length 3, and 4 + 3 must equal the full length of 7.
      if (!ParseJsonString(rest, key, used) || used >= rest.size() || rest[used] != ' ' ||
          !ParseJsonString(std::string_view(rest).substr(used + 1), value, used2) || used + 1 + used2 != rest.size())
        return fail("bad preference line (two JSON strings, a key and a value, are expected)");
      prefs_.emplace_back(std::move(key), std::move(value));
    } else if (tag == "f") {
      if (!sawSeed) return fail("a frame before the seed");
      if (frames_.size() >= kMaxFrames) return fail("more than " + std::to_string(kMaxFrames) + " frames");
      // Judged as the float the frame steps with: a tiny time rounds to 0, one just under 1 to 1.
      double d = 0;
      // Text that does not parse becomes 0, which the range check below refuses.
      const float dt = ParseDouble(rest, d) ? static_cast<float>(d) : 0.f;
      if (!(dt > 0.f && dt < 1.f)) return fail("frame time out of range (0 to 1 s)");
      // In a file the events follow their frame line, the reverse of recording, so EndFrame's
      // slice is wrong here. If the first frame had 3 events, the second would be given first 0
      // and count 3; the lines below reset it to first 3 and count 0.
      EndFrame(dt);
      // Events listed after this line belong to the next frame; move them under this one instead.
      frames_.back().firstEvent = static_cast<uint32_t>(events_.size());
      frames_.back().eventCount = 0;
    } else if (tag == "e") {
      if (frames_.empty()) return fail("an event before the first frame");
      if (events_.size() >= kMaxEvents) return fail("more than " + std::to_string(kMaxEvents) + " events");
      const std::vector<std::string> f = Fields(rest);
      int type = 0, id = 0, axis = 0;
      double x = 0, y = 0, value = 0;
      if (f.size() != 7) return fail("bad event (7 fields expected)");
      if (!ParseInt(f[0], 0, static_cast<int>(InputEvent::Type::GamepadButtonUp), type) || !ParseInt(f[6], 0, 5, axis))
        return fail("bad event type");
      // The 1e9 limit also keeps the later narrowing to float well inside its range.
      if (!ParseInt(f[1], INT32_MIN, INT32_MAX, id) || !ParseDouble(f[2], x) || !ParseDouble(f[3], y) ||
          !ParseDouble(f[5], value) || std::fabs(x) > 1e9 || std::fabs(y) > 1e9 || std::fabs(value) > 1e9)
        return fail("bad event");
      InputEvent e;
      // Version 1 names are taken as they stand, '%' included. The "-" test looks at the raw
      // field, so "%2D" still decodes to a key named "-".
      std::string name = f[4];
      if (f[4] == "-") name.clear();
      else if (version >= 2 && !DecodeName(f[4], name)) return fail("bad event name");
      // The limit applies to the decoded name and leaves room for the terminating zero, so the
      // copy below cuts nothing off.
      if (f[4].empty() || name.size() >= sizeof e.name) return fail("bad event name");
      e.type = static_cast<InputEvent::Type>(type);
      e.pointerId = id;
      e.x = static_cast<float>(x);
      e.y = static_cast<float>(y);
      std::snprintf(e.name, sizeof e.name, "%s", name.c_str());
      e.value = static_cast<float>(value);
      e.axis = static_cast<InputEvent::Axis>(axis);
      events_.push_back(e);
      ++frames_.back().eventCount;
    } else if (tag == "sum") {
      if (version < 2) return fail("a checksum in a version 1 tape");
      char* stop = nullptr;
      const uint64_t sum = std::strtoull(rest.c_str(), &stop, 16);
      if (rest.size() != 16 || stop != rest.c_str() + rest.size()) return fail("bad checksum line");
      // Hashes the raw bytes up to the start of this line, the same text Save had built when it
      // took its sum.
      if (sum != Checksum(std::string_view(text).substr(0, lineStart)))
        return fail("checksum mismatch: the tape was changed or damaged after it was recorded");
      sawSum = true;
    } else {
      return fail("unknown line \"" + tag.substr(0, 16) + "\"");
    }
  }
  if (version == 0 || !sawSeed) return fail("missing header");
  if (version >= 2 && !sawSum) return fail("the tape ends without its checksum (cut short?)");
  // Recordings made before tapes carried a checksum still play; damage to them cannot be seen.
  if (version == 1) Log::Write("TAPE: %s is an older recording without a checksum; it is replayed unchecked", path.c_str());
  // Leaves the index where EndFrame would, past the last frame's events, which were added after
  // its EndFrame call.
  pendingFirst_ = static_cast<uint32_t>(events_.size());
  return true;
}

// Call it only while AtEnd() is false, as the index is not checked. The events are handed over
// before dt is returned, so the caller steps with the input already applied.
float InputTape::PlayFrame(UiInput& input) {
  const Frame& f = frames_[cursor_++];
  for (uint32_t i = 0; i < f.eventCount; ++i) input.Handle(events_[f.firstEvent + i]);
  return f.dt;
}
