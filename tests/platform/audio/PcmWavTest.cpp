// The codec-free WAV reader the browser build uses: it reads exactly what the desktop's libsndfile baker
// writes (samples and the digest stamp), its own writer's files read back, and damaged files are refused
// with a reason instead of read past their end.
#include <gtest/gtest.h>

#include <filesystem>

#include "AudioTestSupport.h"
#include "platform/audio/BakedSounds.h"
#include "platform/audio/PcmWav.h"

using audiotest::TempDir;
namespace fs = std::filesystem;

namespace {
const std::string kBlip = "rate 16000\nvoice\n wave triangle\n freq A5\n hold 0.2\n release 0.05\n";
}  // namespace

TEST(PcmWav, ReadsTheDesktopBakersFileAsTheDesktopReadsIt) {
  TempDir dir("pcmwav");
  const fs::path wav = dir.path / "blip.wav";
  std::vector<std::string> errors;
  ASSERT_TRUE(BakedSounds::Bake(kBlip, wav.string(), errors)) << (errors.empty() ? "" : errors[0]);
  std::vector<int16_t> desktop;
  int rate = 0;
  std::string why;
  ASSERT_TRUE(BakedSounds::ReadBaked(wav.string(), BakedSounds::Digest(kBlip), desktop, rate, why)) << why;

  PcmWav::Contents c;
  ASSERT_TRUE(PcmWav::ReadFile(wav.string(), c, why)) << why;
  EXPECT_EQ(c.channels, 1);
  EXPECT_EQ(c.sampleRate, rate);
  EXPECT_EQ(c.samples, desktop);
  // The stamp that tells a bake from another patch's: the browser compares the same text.
  EXPECT_EQ(c.comment, "patch " + BakedSounds::Digest(kBlip));
}

TEST(PcmWav, OwnFilesReadBackWithTheirComment) {
  struct Case {
    int channels;
    std::vector<int16_t> samples;
    std::string comment;
  };
  const Case cases[] = {{1, {0, 1, -1, 32767, -32768}, "patch 0123456789abcdef"},
                        {2, {10, -10, 20, -20}, "odd"},  // an odd-length text is padded to an even chunk
                        {1, {5}, ""}};
  for (const Case& k : cases) {
    const std::string bytes = PcmWav::Encode(k.samples, k.channels, 22050, k.comment);
    PcmWav::Contents c;
    std::string why;
    ASSERT_TRUE(PcmWav::Parse(bytes, c, why)) << why;
    EXPECT_EQ(c.channels, k.channels);
    EXPECT_EQ(c.sampleRate, 22050);
    EXPECT_EQ(c.samples, k.samples);
    EXPECT_EQ(c.comment, k.comment);
  }
}

TEST(PcmWav, RefusesDamagedFilesWithAReason) {
  const std::string good = PcmWav::Encode({1, 2, 3, 4}, 1, 16000, "patch x");
  auto with = [&](size_t at, std::string part) {
    std::string b = good;
    b.replace(at, part.size(), part);
    return b;
  };
  // Offsets in the writer's layout: RIFF header 12, "fmt " chunk 8 + 16 from byte 12.
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", "", "not a RIFF/WAVE"},
      {"another format", with(8, "AVI "), "not a RIFF/WAVE"},
      {"cut inside a chunk", good.substr(0, good.size() - 3), "cut short"},
      {"8-bit samples", with(34, std::string("\x08\x00", 2)), "not 16-bit PCM"},
      {"compressed", with(20, std::string("\x03\x00", 2)), "not 16-bit PCM"},
      {"chunk larger than the file", with(16, std::string("\xff\xff\xff\x7f", 4)), "cut short"},
      {"no channels", with(22, std::string("\x00\x00", 2)), "unsupported"},
      {"no sample data", good.substr(0, 36), "no sample data"},
  };
  for (const Case& k : cases) {
    PcmWav::Contents c;
    std::string why;
    EXPECT_FALSE(PcmWav::Parse(k.bytes, c, why)) << k.name;
    EXPECT_NE(why.find(k.reason), std::string::npos) << k.name << ": " << why;
  }
}
