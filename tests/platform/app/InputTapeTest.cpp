// A recording plays back the same steps, events and starting preferences, and bad files are refused.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/InputTape.h"
#include "platform/core/Log.h"

namespace {
// Named after the running test too: ctest runs the tests of this file side by side, as processes of their own.
std::string TempPath(const char* name) {
  return std::string(::testing::TempDir()) + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
}

// Sets only these four fields; the others keep InputEvent's defaults, so the pointer events in
// these tests have no key name of their own.
InputEvent Pointer(InputEvent::Type t, int id, float x, float y) {
  InputEvent e;
  e.type = t;
  e.pointerId = id;
  e.x = x;
  e.y = y;
  return e;
}
}  // namespace

TEST(InputTape, RoundTripKeepsEveryBit) {
  InputTape tape;
  // The seed needs 48 bits: cut to 32 it would come back as 0xBEEFCAFE and fail the check below.
  tape.BeginRecording(0xDEADBEEFCAFEull);
  // The value has quotes, backslashes and spaces, all of which mean something on a preference
  // line, so it only survives if it is escaped on save and unescaped on load. The trailing "end"
  // keeps it from being valid JSON as a whole: it has to travel as plain text.
  tape.SetStartPref("_playerSave", "{\"a\": \"line\\nwith \\\"quotes\\\"\"} end");
  tape.EndFrame(1.f / 60.f);  // a frame without input
  tape.Record(Pointer(InputEvent::Type::PointerDown, 3, 101.25f, 0.1f));
  // Key names may hold the field separator, the escape and the "no name" mark.
  const char* names[] = {"Left", "Left Shift", "100%", "-", "%20"};
  for (const char* n : names) {
    InputEvent key;
    key.type = InputEvent::Type::KeyDown;
    std::snprintf(key.name, sizeof key.name, "%s", n);
    tape.Record(key);
  }
  // Closes the frame that the six events above belong to: events are recorded first, and the
  // EndFrame after them gives their frame its time.
  tape.EndFrame(0.0123456789f);
  const std::string path = TempPath("tape_roundtrip.txt");
  ASSERT_TRUE(tape.Save(path));

  InputTape back;
  ASSERT_TRUE(back.Load(path));
  EXPECT_EQ(back.seed(), 0xDEADBEEFCAFEull);
  ASSERT_EQ(back.startPrefs().size(), 1u);
  EXPECT_EQ(back.startPrefs()[0].first, "_playerSave");
  EXPECT_EQ(back.startPrefs()[0].second, "{\"a\": \"line\\nwith \\\"quotes\\\"\"} end");
  EXPECT_EQ(back.frameCount(), 2u);
  EXPECT_EQ(back.eventCount(), 1u + std::size(names));
  // Event 0 is the pointer press, so the key named names[i] is event 1 + i.
  for (size_t i = 0; i < std::size(names); ++i) EXPECT_STREQ(back.events()[1 + i].name, names[i]);
  EXPECT_EQ(back.events()[0].x, 101.25f);
  EXPECT_EQ(back.events()[0].pointerId, 3);
}

TEST(InputTape, RefusesMalformedFiles) {
  // The texts headed "tape 1" need no checksum, so it is their last line that gets them refused.
  // In the event type case a good frame (0x1p-6 is 1/64 s) has been read before the bad line, and
  // the frame count must still be 0 afterwards.
  const char* cases[] = {
      "",                                    // no header
      "tape 2\nseed 1\n",                    // unknown version
      "tape 1\nseed 1\ne 0 0 0 0 - 0 0\n",   // event before any frame
      "tape 1\nseed 1\nf 5\n",               // frame time out of range
      "tape 1\nseed 1\nf 0x1p-6\ne 99 0 0 0 - 0 0\n",  // unknown event type
      "tape 1\nseed x\n",                    // bad seed
      "tape 1\nseed 1\np \"k\n",             // broken preference
      "tape 1\nseed 1\nzzz\n",               // unknown line
  };
  Log::SetQuiet(true);
  int i = 0;
  for (const char* text : cases) {
    const std::string path = TempPath("tape_bad.txt");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before Load opens it.
    std::ofstream(path) << text;
    InputTape t;
    EXPECT_FALSE(t.Load(path)) << "case " << i;
    EXPECT_EQ(t.frameCount(), 0u) << "case " << i;
    ++i;
  }
  Log::SetQuiet(false);
}

namespace {
// The TAPE lines logged while it lives, standard error kept quiet.
struct TapeLog {
  std::vector<std::string> lines;
  int id;
  // Quiet mode does not keep lines from the sinks, which is what lets the tests count them. The
  // sink holds this object's address, so a TapeLog has to stay where it was made until its
  // destructor takes the sink off.
  TapeLog() {
    Log::SetQuiet(true);
    id = Log::AddSink([this](std::string_view l) {
      // rfind from position 0 can match only at the start, so this is a prefix test. The view is
      // copied into a string because the line is read after the log call has returned.
      if (l.rfind("TAPE:", 0) == 0) lines.emplace_back(l);
    });
  }
  ~TapeLog() {
    Log::RemoveSink(id);
    Log::SetQuiet(false);
  }
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A tape as the game saves it: a preference, two frames and an event.
std::string SavedTape() {
  // The text returned has seven lines: header, seed, preference, two frames, the event and the
  // checksum. The event is recorded before the second EndFrame, so it stands under the second
  // frame line and the two frame lines are neighbours. The line numbers expected of damaged copies
  // count on this layout.
  InputTape tape;
  tape.BeginRecording(42);
  tape.SetStartPref("_playerSave", R"({"playerCoins":750})");
  tape.EndFrame(1.f / 60.f);
  tape.Record(Pointer(InputEvent::Type::PointerDown, 0, 540.f, 960.f));
  tape.EndFrame(1.f / 60.f);
  const std::string path = TempPath("tape_saved.txt");
  EXPECT_TRUE(tape.Save(path));
  return ReadText(path);
}

// Changes the first match only: taking out the frame line removes one of two equal lines and
// leaves six. When there is no match the check fails and the text comes back unchanged, since
// replace at npos would throw.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}
}  // namespace

// Each refusal is one line naming the file, the line and why, and nothing of the tape is kept.
TEST(InputTape, RefusesEveryMalformedTapeNamingTheLine) {
  const std::string saved = SavedTape();
  struct Case {
    const char* what;
    std::string text;
    int line;
    const char* why;
  };
  const std::string head = "tape 1\nseed 1\n";
  // Frame times are judged as floats: 0x1p-660 is above 0 and 0x1.fffffffffp-1 below 1 as doubles,
  // but they round to 0 and 1. The type 4294967296 is 2^32, which cut to 32 bits would pass as
  // type 0. The NUL case gives its length, 10, because a string made from a bare literal would end
  // at the NUL. A mismatch is reported at the checksum line, 7 in a whole tape and 6 once a line
  // is gone; a lost checksum is reported at the last line left.
  const Case cases[] = {
      {"a preference line of only p", head + "p\n", 3, "bad preference line"},
      {"a preference with no value", head + "p \"k\"\n", 3, "bad preference line"},
      {"a preference with more after it", head + "p \"k\" \"v\" x\n", 3, "bad preference line"},
      {"a preference that is not JSON", head + "p \"\\u12\" \"v\"\n", 3, "bad preference line"},
      {"a frame without a time", head + "f\n", 3, "frame time"},
      {"a frame time that is not a number", head + "f nan\n", 3, "frame time"},
      {"a frame time with more after it", head + "f 0x1p-6x\n", 3, "frame time"},
      {"a frame time that rounds to 0 as a float", head + "f 0x1p-660\n", 3, "frame time"},
      {"a frame time that rounds to 1 as a float", head + "f 0x1.fffffffffp-1\n", 3, "frame time"},
      {"an event of only e", head + "f 0x1p-6\ne\n", 4, "bad event"},
      {"an event at a coordinate that is not a number", head + "f 0x1p-6\ne 0 0 nan 0 - 0 0\n", 4, "bad event"},
      {"an event with a field more", head + "f 0x1p-6\ne 0 0 0 0 - 0 0 1\n", 4, "bad event"},
      {"an event type past 32 bits", head + "f 0x1p-6\ne 4294967296 0 0 0 - 0 0\n", 4, "bad event type"},
      {"a seed of only seed", "tape 1\nseed\n", 2, "bad seed"},
      {"a negative seed", "tape 1\nseed -1\n", 2, "bad seed"},
      {"a header without a version", "tape\n", 1, "unknown tape version"},
      {"a second header", "tape 1\ntape 1\nseed 1\n", 2, "a second header"},
      {"a NUL byte", head + std::string("f 0x1p-6\0\n", 10), 3, "not a text line"},
      {"lines before the header", "seed 1\ntape 1\n", 1, "header"},
      {"a frame time changed", Replace(saved, "f 0x1.111112p-6\nf", "f 0x1.111113p-6\nf"), 7, "checksum mismatch"},
      {"a preference changed", Replace(saved, "750", "950"), 7, "checksum mismatch"},
      {"a line taken out", Replace(saved, "f 0x1.111112p-6\n", ""), 6, "checksum mismatch"},
      {"the checksum line cut", saved.substr(0, saved.size() - 10), 7, "bad checksum line"},
      {"the checksum line lost", saved.substr(0, saved.find("sum ")), 6, "without its checksum"},
      {"a line after the checksum", saved + "f 0x1p-6\n", 8, "after the checksum"},
      {"a checksum in a tape of the first version", Replace(saved, "tape 2", "tape 1"), 7, "version 1"},
  };
  const std::string path = TempPath("tape_bad.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText(path, c.text);
    // Made anew for each case, so the count below covers this load alone.
    TapeLog log;
    InputTape t;
    EXPECT_FALSE(t.Load(path));
    EXPECT_EQ(t.frameCount(), 0u);
    EXPECT_TRUE(t.startPrefs().empty());
    ASSERT_EQ(log.lines.size(), 1u);
    const std::string expected = "TAPE: " + path + " line " + std::to_string(c.line) + ": ";
    EXPECT_EQ(log.lines[0].rfind(expected, 0), 0u) << log.lines[0];
    EXPECT_NE(log.lines[0].find(c.why), std::string::npos) << log.lines[0];
  }
  // The tape itself, undamaged, loads without a word.
  WriteText(path, saved);
  // Shows that the refusals above come from the damage and not from the saved tape.
  TapeLog log;
  InputTape t;
  EXPECT_TRUE(t.Load(path));
  EXPECT_EQ(t.frameCount(), 2u);
  EXPECT_TRUE(log.lines.empty());
}

// Tapes recorded before the checksum still replay; the log says they were not checked.
TEST(InputTape, AnOlderTapeWithoutAChecksumPlaysAndIsSaidUnchecked) {
  const std::string path = TempPath("tape_v1.txt");
  // Coordinates are written as hexadecimal floats: 0x1p+2 is 4 and 0x1p+3 is 8, the y checked
  // below.
  WriteText(path, "tape 1\nseed 9\np \"_playerSave\" \"x\"\nf 0x1.111112p-6\ne 0 0 0x1p+2 0x1p+3 - 0x0p+0 0\n");
  TapeLog log;
  InputTape t;
  ASSERT_TRUE(t.Load(path));
  EXPECT_EQ(t.seed(), 9u);
  EXPECT_EQ(t.frameCount(), 1u);
  ASSERT_EQ(t.eventCount(), 1u);
  EXPECT_EQ(t.events()[0].y, 8.f);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("without a checksum"), std::string::npos) << log.lines[0];
}

// Runs once at the bound and once a frame past it. Save writes both tapes; the bound is kept by
// Load.
TEST(InputTape, ATapeLongerThanTheBoundIsRefusedAtTheFrameThatPassesIt) {
  for (size_t frames : {InputTape::kMaxFrames, InputTape::kMaxFrames + 1}) {
    SCOPED_TRACE(frames);
    InputTape tape;
    tape.BeginRecording(1);
    for (size_t i = 0; i < frames; ++i) tape.EndFrame(1.f / 60.f);
    const std::string path = TempPath("tape_long.txt");
    ASSERT_TRUE(tape.Save(path));
    TapeLog log;
    InputTape back;
    const bool within = frames <= InputTape::kMaxFrames;
    EXPECT_EQ(back.Load(path), within);
    EXPECT_EQ(back.frameCount(), within ? frames : 0u);
    if (!within) {
      ASSERT_EQ(log.lines.size(), 1u);
      EXPECT_NE(log.lines[0].find("line " + std::to_string(frames + 2) + ": more than"), std::string::npos) << log.lines[0];
    }
  }
}

TEST(InputTape, AFifoOrAFolderIsRefusedWithoutWaiting) {
  const std::string fifo = TempPath("tape_fifo");
  // A FIFO left by an earlier run would make mkfifo fail.
  std::remove(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A reader that blocks on the FIFO is ended by the alarm and fails the check.
  const pid_t pid = ::fork();
  // The child does the load and reports by its exit code, 0 for refused. It leaves through _exit,
  // so it runs none of the exit handlers and flushes none of the buffers it shares by copy with
  // the test process. Quiet mode set here stays in the child.
  if (pid == 0) {
    ::alarm(20);
    Log::SetQuiet(true);
    InputTape t;
    ::_exit(t.Load(fifo) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED comes first; a child ended by
  // the alarm fails there.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  std::remove(fifo.c_str());
  TapeLog log;
  InputTape t;
  EXPECT_FALSE(t.Load(::testing::TempDir()));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("not a regular file"), std::string::npos) << log.lines[0];
}
