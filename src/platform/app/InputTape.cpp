// Input recording and replay.
#include "platform/app/InputTape.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/ui/UiInput.h"

// Keeps a run's input as one flat event list, with each frame holding its time step and a slice of
// that list. Recording goes BeginRecording, then Record for each event and EndFrame once per
// frame, then Save; replaying goes Load, then PlayFrame until the frames run out. Save writes
// line-based text that Load rebuilds into the same lists, starting from this same reset.
void InputTape::BeginRecording(uint64_t seed) {
  seed_ = seed;
  prefs_.clear();
  frames_.clear();
  events_.clear();
  pendingFirst_ = 0;
  cursor_ = 0;
}

void InputTape::Record(const InputEvent& e) { events_.push_back(e); }

// Closes the frame over the events recorded since the last call. After three events the first
// frame gets firstEvent 0 and eventCount 3; a quiet second frame gets 3 and 0.
void InputTape::EndFrame(float dt) {
  Frame f;
  f.dt = dt;
  f.firstEvent = pendingFirst_;
  f.eventCount = static_cast<uint32_t>(events_.size()) - pendingFirst_;
  frames_.push_back(f);
  pendingFirst_ = static_cast<uint32_t>(events_.size());
}

bool InputTape::Save(const std::string& path) const {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (!out) {
    Log::Write("TAPE: cannot write %s; the run was not recorded", path.c_str());
    return false;
  }
  std::fprintf(out, "tape 1\nseed %" PRIu64 "\n", seed_);
  // JSON quoting escapes line breaks and quotes, so each preference stays on one line whatever its
  // text.
  for (auto& [k, v] : prefs_)
    std::fprintf(out, "p %s %s\n", nlohmann::json(k).dump().c_str(), nlohmann::json(v).dump().c_str());
  for (const Frame& f : frames_) {
    // %a keeps every bit of the float, so a replay steps exactly the same times.
    std::fprintf(out, "f %a\n", static_cast<double>(f.dt));
    for (uint32_t i = 0; i < f.eventCount; ++i) {
      const InputEvent& e = events_[f.firstEvent + i];
      // Load splits this line at whitespace, so an empty name is written as "-" to keep the later
      // fields in place.
      std::fprintf(out, "e %d %d %a %a %s %a %d\n", static_cast<int>(e.type), e.pointerId, static_cast<double>(e.x),
                   static_cast<double>(e.y), e.name[0] ? e.name : "-", static_cast<double>(e.value),
                   static_cast<int>(e.axis));
    }
  }
  // fclose writes out what is still buffered, so a failure at that point also counts as a failed
  // save.
  const bool ok = std::fclose(out) == 0;
  if (!ok) Log::Write("TAPE: writing %s failed; the recording is incomplete", path.c_str());
  return ok;
}

bool InputTape::Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    Log::Write("TAPE: cannot read %s; nothing to replay", path.c_str());
    return false;
  }
  BeginRecording(0);
  std::string line;
  int lineNo = 0;
  bool sawHeader = false, sawSeed = false;
  // Clears whatever was read so far, so a rejected file leaves an empty tape, not half of one.
  auto fail = [&](const char* why) {
    Log::Write("TAPE: %s line %d: %s; the file is not a recording of this game", path.c_str(), lineNo, why);
    BeginRecording(0);
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.empty()) continue;
    std::istringstream ls(line);
    std::string tag;
    ls >> tag;
    if (tag == "tape") {
      int version = 0;
      ls >> version;
      if (version != 1) return fail("unknown tape version");
      sawHeader = true;
    } else if (tag == "seed") {
      if (!(ls >> seed_)) return fail("bad seed");
      sawSeed = true;
    } else if (tag == "p") {
      // Two JSON strings separated by one space; a key never holds a quote unescaped.
      const std::string rest = line.substr(2);
      try {
        size_t used = 0;
        auto parse = [](const std::string& t, size_t& n) {
          // Find the end of the first JSON string: scan past escaped characters.
          if (t.empty() || t[0] != '"') throw std::runtime_error("not a string");
          size_t i = 1;
          while (i < t.size() && t[i] != '"') i += t[i] == '\\' ? 2 : 1;
          // n counts the closing quote too, so for "ab" it is 4 and rest[4] must be the separating
          // space. With no closing quote n passes the end, substr stops at the text it has, and
          // the JSON parser throws into the catch below.
          n = i + 1;
          return nlohmann::json::parse(t.substr(0, n)).get<std::string>();
        };
        std::string key = parse(rest, used);
        if (used >= rest.size() || rest[used] != ' ') return fail("bad preference line");
        size_t used2 = 0;
        std::string value = parse(rest.substr(used + 1), used2);
        prefs_.emplace_back(std::move(key), std::move(value));
      } catch (const std::exception&) {
        return fail("bad preference line");
      }
    } else if (tag == "f") {
      std::string dt;
      ls >> dt;
      const double d = std::strtod(dt.c_str(), nullptr);
      // Written as a negated range so that NaN, which fails every comparison, is refused as well.
      if (!(d > 0.0 && d < 1.0)) return fail("frame time out of range");
      // In the file a frame's line comes before its events, the reverse of recording. If frame one
      // had two events, EndFrame gives frame two the slice 0, 2; the lines below reset it to 2, 0,
      // and its own "e" lines then raise the count.
      EndFrame(static_cast<float>(d));
      // Events listed after this line belong to the next frame; move them under this one instead.
      frames_.back().firstEvent = static_cast<uint32_t>(events_.size());
      frames_.back().eventCount = 0;
    } else if (tag == "e") {
      if (frames_.empty()) return fail("an event before the first frame");
      int type = 0, id = 0, axis = 0;
      std::string x, y, name, value;
      if (!(ls >> type >> id >> x >> y >> name >> value >> axis)) return fail("bad event");
      // Checked before the casts below, so no number outside these ranges becomes an enum value.
      if (type < 0 || type > static_cast<int>(InputEvent::Type::GamepadButtonUp) || axis < 0 || axis > 5)
        return fail("bad event type");
      InputEvent e;
      e.type = static_cast<InputEvent::Type>(type);
      e.pointerId = id;
      e.x = static_cast<float>(std::strtod(x.c_str(), nullptr));
      e.y = static_cast<float>(std::strtod(y.c_str(), nullptr));
      if (name != "-") std::snprintf(e.name, sizeof e.name, "%s", name.c_str());
      e.value = static_cast<float>(std::strtod(value.c_str(), nullptr));
      e.axis = static_cast<InputEvent::Axis>(axis);
      events_.push_back(e);
      ++frames_.back().eventCount;
    } else {
      return fail("unknown line");
    }
  }
  if (!sawHeader || !sawSeed) return fail("missing header");
  pendingFirst_ = static_cast<uint32_t>(events_.size());
  return true;
}

// Call it only while frames remain, as cursor_ is not checked here. The events are handed over
// before the time step is returned, so the caller's tick for this frame already sees them.
float InputTape::PlayFrame(UiInput& input) {
  const Frame& f = frames_[cursor_++];
  for (uint32_t i = 0; i < f.eventCount; ++i) input.Handle(events_[f.firstEvent + i]);
  return f.dt;
}
