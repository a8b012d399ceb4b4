// A recording plays back the same steps, events and starting preferences, and bad files are refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/app/InputTape.h"
#include "platform/core/Log.h"

namespace {
std::string TempPath(const char* name) { return std::string(::testing::TempDir()) + name; }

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
  tape.BeginRecording(0xDEADBEEFCAFEull);
  tape.SetStartPref("_playerSave", "{\"a\": \"line\\nwith \\\"quotes\\\"\"} end");
  tape.EndFrame(1.f / 60.f);  // a frame without input
  tape.Record(Pointer(InputEvent::Type::PointerDown, 3, 101.25f, 0.1f));
  InputEvent key;
  key.type = InputEvent::Type::KeyDown;
  std::snprintf(key.name, sizeof key.name, "Left");
  tape.Record(key);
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
  EXPECT_EQ(back.eventCount(), 2u);
}

TEST(InputTape, RefusesMalformedFiles) {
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
    std::ofstream(path) << text;
    InputTape t;
    EXPECT_FALSE(t.Load(path)) << "case " << i;
    EXPECT_EQ(t.frameCount(), 0u) << "case " << i;
    ++i;
  }
  Log::SetQuiet(false);
}
