// Fuzzes the replay tape reader: any bytes are refused with one line or give a tape within its bounds
// that plays to its end, saves, and reads back the same.
//
// A damaged version 2 tape fails its checksum at once, so the seeds also hold version 1 tapes (read
// unchecked) for the mutations to reach every line's parser.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/app/InputTape.h"
#include "platform/core/Log.h"
#include "platform/ui/UiInput.h"

namespace {
int tapeLines = 0;

void CheckWithinBounds(const InputTape& t) {
  FUZZ_CHECK(t.frameCount() <= InputTape::kMaxFrames, "%zu frames", t.frameCount());
  FUZZ_CHECK(t.eventCount() <= InputTape::kMaxEvents, "%zu events", t.eventCount());
  FUZZ_CHECK(t.startPrefs().size() <= InputTape::kMaxPrefs, "%zu preferences", t.startPrefs().size());
  for (const InputEvent& e : t.events()) {
    FUZZ_CHECK(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.value), "an event with a value not finite");
    FUZZ_CHECK(e.type <= InputEvent::Type::GamepadButtonUp, "event type %d", static_cast<int>(e.type));
    FUZZ_CHECK(std::memchr(e.name, '\0', sizeof e.name) != nullptr, "an event name without its end");
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetQuiet(true);
  Log::AddSink([](std::string_view l) {
    if (l.rfind("TAPE:", 0) == 0) ++tapeLines;
  });
  FuzzScratchFolder("fuzz-tape");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = FuzzScratchFolder("fuzz-tape");
  const std::string path = dir + "/input.tape";
  {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  tapeLines = 0;
  InputTape tape;
  const bool loaded = tape.Load(path);
  if (!loaded) {
    FUZZ_CHECK(tapeLines == 1, "a refusal said in %d lines", tapeLines);
    FUZZ_CHECK(tape.frameCount() == 0 && tape.eventCount() == 0 && tape.startPrefs().empty(),
               "a refused tape kept some of its content");
    return 0;
  }
  CheckWithinBounds(tape);

  // What loads saves as a checked tape that reads back the same, and plays to its end.
  const std::string again = dir + "/again.tape";
  FUZZ_CHECK(tape.Save(again), "a loaded tape does not save");
  InputTape back;
  tapeLines = 0;
  FUZZ_CHECK(back.Load(again), "a saved tape does not load");
  FUZZ_CHECK(tapeLines == 0, "a saved tape loads with a complaint");
  FUZZ_CHECK(back.seed() == tape.seed(), "the seed changed on a round trip");
  FUZZ_CHECK(back.startPrefs() == tape.startPrefs(), "the preferences changed on a round trip");
  FUZZ_CHECK(back.frameCount() == tape.frameCount() && back.eventCount() == tape.eventCount(),
             "frames or events changed on a round trip");
  for (size_t i = 0; i < tape.eventCount(); ++i) {
    const InputEvent &a = tape.events()[i], &b = back.events()[i];
    FUZZ_CHECK(a.type == b.type && a.pointerId == b.pointerId && a.x == b.x && a.y == b.y && a.value == b.value &&
                   a.axis == b.axis && std::strcmp(a.name, b.name) == 0,
               "event %zu changed on a round trip", i);
  }
  UiInput input;
  size_t frames = 0;
  while (!back.AtEnd()) {
    const float dt = back.PlayFrame(input);
    FUZZ_CHECK(dt > 0.f && dt < 1.f, "frame %zu steps %g s", frames, static_cast<double>(dt));
    ++frames;
  }
  FUZZ_CHECK(frames == tape.frameCount(), "played %zu of %zu frames", frames, tape.frameCount());
  return 0;
}
