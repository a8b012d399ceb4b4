// The sound synthesizer and the clip pipeline: patch text to samples, WAV files to clips, both through
// the asset database.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AudioTestSupport.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundPatch.h"
#include "platform/audio/WavFile.h"

using audiotest::LogCapture;
using audiotest::TempDir;

namespace {
// Checks synthesis and decoding by measuring their output, not by comparing it with stored audio.
// Patch text goes through SoundPatch::Parse and Render, and the float samples are judged by peak
// level, zero crossings and note timing. WAV bytes written by WavFile go back through
// AudioClip::Decode, and the last test loads both kinds of file by path from a temporary asset
// folder. Parser messages are compared word for word or by fragment, so rewording one in the
// parser means changing it here too.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Largest absolute sample in [from, to). The end is clamped to the buffer, so the default covers
// it all, and an empty range gives 0.
float Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
  float p = 0.f;
  for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::fabs(s[i]));
  return p;
}

// Counts sign changes between neighbouring samples, with zero counted as positive; a sine gives
// two per cycle. The end is not clamped, so callers must keep it within the buffer.
int ZeroCrossings(const std::vector<float>& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0.f) != (s[i] < 0.f);
  return n;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a parse
// failure the test is marked failed but runs on with whatever was parsed.
SoundPatch MustParse(const std::string& text) {
  SoundPatch p;
  std::vector<std::string> errors;
  EXPECT_TRUE(SoundPatch::Parse(text, p, errors)) << (errors.empty() ? "" : errors[0]);
  return p;
}
}  // namespace

TEST(SoundPatch, ShippedPatchesRenderToAudibleUnclippedClips) {
  const std::filesystem::path dir = std::filesystem::path(GAME_SOURCE_DIR) / "assets/sounds";
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".patch") continue;
    const std::string file = entry.path().filename().string();
    SoundPatch p = MustParse(ReadFile(entry.path().string()));
    const std::vector<float> s = p.Render();
    // A partial last frame is rounded up, so the end of the sound is not cut off.
    EXPECT_EQ(s.size(), static_cast<size_t>(std::ceil(p.Duration() * static_cast<float>(p.sampleRate)))) << file;
    EXPECT_GT(Peak(s), 0.2f) << file << " is nearly silent";
    EXPECT_LE(Peak(s), 1.f) << file << " clips";
    // Feedback sounds are short; only the loops run long.
    if (!p.loop) EXPECT_LT(p.Duration(), 3.f) << file;
    ++checked;
  }
  // Also keeps the test from passing on an empty folder, where the loop would check nothing.
  EXPECT_GE(checked, 23) << "a patch for every sound type";
  // The main melody loops for at least half a minute.
  SoundPatch melody = MustParse(ReadFile((dir / "MainMelody.patch").string()));
  EXPECT_TRUE(melody.loop);
  EXPECT_GE(melody.Duration(), 30.f);
}

TEST(SoundPatch, ReportsEveryBadLineWithTheFix) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Faults tied to a line carry its number, while those of the whole patch, such as a loop without
  // a length, carry none. A melody without notes is reported at the line that opens it.
  const Case cases[] = {
      {"voice\n  wave sqare\n", "line 2: unknown wave \"sqare\"; use sine, square, saw, triangle or noise"},
      {"voice\n  freq loud\n", "line 2: freq needs Hz or a note name such as A4 or C#5"},
      {"voice\n  sustain 2\n", "line 2: sustain 2 is out of range; use 0 to 1"},
      {"voice\n  attack\n", "line 2: attack needs a number"},
      {"voice\n  tempo 120\n", "line 2: unknown setting \"tempo\" in a voice"},
      {"wave saw\nvoice\n", "line 1: unknown setting \"wave\" before any section; start a \"voice\" or \"melody\" "
                            "section for note settings"},
      {"melody\n  notes C5/4 H5/4\n", "line 2: bad note \"H5/4\"; write name+octave/length, e.g. C#5/8 or r/4 for a rest"},
      {"melody\n  notes C5/3\n", "line 2: bad note \"C5/3\"; write name+octave/length, e.g. C#5/8 or r/4 for a rest"},
      {"loop maybe\nvoice\n", "line 1: loop takes true or false"},
      {"loop true\nvoice\n", "a looping patch needs a length (\"length 2.0\") or a melody"},
      {"rate 22050\n", "the patch has no voice; add a \"voice\" or \"melody\" section"},
      {"melody\n  tempo 90\n", "line 1: melody has no notes; add a line \"notes C5/4 E5/4 ...\""},
  };
  for (const Case& c : cases) {
    SoundPatch p;
    std::vector<std::string> errors;
    EXPECT_FALSE(SoundPatch::Parse(c.text, p, errors)) << c.text;
    // Stops the test before errors[0] would read an empty vector.
    ASSERT_FALSE(errors.empty()) << c.text;
    EXPECT_EQ(errors[0], c.error);
  }
}

// Each semitone multiplies the frequency by 2^(1/12): C4 is nine below A4, so 440 * 2^(-9/12) =
// 261.626. Case does not matter, and a name that is not a note gives 0 rather than an error.
TEST(SoundPatch, NoteNamesAreEqualTemperedFromA4) {
  struct Case {
    const char* name;
    float hz;
  };
  const Case cases[] = {{"A4", 440.f},  {"A5", 880.f},    {"C4", 261.626f}, {"C#5", 554.365f},
                        {"Eb3", 155.563f}, {"B0", 30.868f}, {"a4", 440.f},    {"H4", 0.f},
                        {"A", 0.f},     {"A4.5", 0.f},    {"C10", 0.f},     {"", 0.f}};
  for (const Case& c : cases) EXPECT_NEAR(SoundPatch::NoteFrequency(c.name), c.hz, 0.01f) << c.name;
}

TEST(SoundPatch, MelodyNotesFollowTheTempoAndSharpsAreNotComments) {
  // At 120 beats a minute a quarter lasts 0.5 s and an eighth 0.25 s. The rest makes no voice but
  // still moves time on, so E5 starts at 0.5 + 0.25 = 0.75 and G5 at 0.75 + 0.375 = 1.125. Legato
  // shortens the hold, not the distance between starts.
  SoundPatch p = MustParse(
      "melody  # a comment after a word\n"
      "  tempo 120\n"
      "  legato 0.5\n"
      "  notes C#5/4 r/8 E5/8. G5/2  # three notes, one rest\n");
  ASSERT_EQ(p.voices.size(), 3u);
  EXPECT_NEAR(p.voices[0].freq, 554.365f, 0.01f);
  EXPECT_FLOAT_EQ(p.voices[0].start, 0.f);
  EXPECT_FLOAT_EQ(p.voices[0].hold, 0.25f);  // half of a 0.5 s beat
  EXPECT_FLOAT_EQ(p.voices[1].start, 0.75f);  // after the quarter and the eighth rest
  EXPECT_FLOAT_EQ(p.voices[2].start, 1.125f);  // a dotted eighth is 0.375 s
}

TEST(SoundPatch, SweepsGlideTheFrequencyAndLowPassTakesTheEdgeOff) {
  // 200 Hz to 800 Hz over the whole second: four times the crossings at the end as at the start.
  const std::vector<float> sweep = MustParse("length 1\nvoice\n wave sine\n freq 200\n sweep 800 1\n hold 1\n"
                                             " attack 0\n sustain 1\n release 0\n gain 1\n")
                                       .Render();
  // The windows are the first and last tenth of 22050 samples. The factors are averages over each
  // window for a glide of 200 * 4^t Hz, giving about 43 and 150 crossings.
  const int early = ZeroCrossings(sweep, 0, 2205), late = ZeroCrossings(sweep, 19845, 22050);
  EXPECT_NEAR(early, 2 * 200 * 0.1 * 1.07, 6);  // the glide has risen by about 7% across the first tenth
  EXPECT_NEAR(late, 2 * 800 * 0.1 * 0.94, 10);
  const char* square = "voice\n wave square\n freq 3000\n hold 0.5\n attack 0\n sustain 1\n gain 1\n";
  const std::vector<float> raw = MustParse(square).Render();
  // The base text ends in a newline, so the extra line joins the same voice and the filter is the
  // only difference.
  const std::vector<float> soft = MustParse(std::string(square) + " lowpass 300\n").Render();
  // The fundamental lies ten times above the cutoff, so it must drop sharply. The window leaves
  // out the filter's settling at the start and the release at the end.
  EXPECT_LT(Peak(soft, 1000, 10000), 0.3f * Peak(raw, 1000, 10000));
}

TEST(SoundPatch, LoopsWrapTheirTailsAndRenderTheSameEveryTime) {
  const char* text =
      "loop true\nlength 0.5\nseed 3\n"
      "voice\n wave noise\n start 0.45\n hold 0.02\n release 0.1\n gain 0.8\n";
  const std::vector<float> a = MustParse(text).Render();
  const std::vector<float> b = MustParse(text).Render();
  EXPECT_EQ(a, b) << "noise is seeded: a patch always bakes to the same clip";
  // The release from 0.47 s to 0.57 s runs past the 0.5 s end and is heard again at the start.
  EXPECT_GT(Peak(a, 0, 22050 / 20), 0.01f);
  // The wrapped tail ends at 0.07 s and the voice starts at 0.45 s, so 0.1 to 0.4 s must be
  // exactly zero.
  EXPECT_EQ(Peak(a, 22050 / 10, 22050 * 4 / 10), 0.f);
}

TEST(AudioClip, WavFilesRoundTripAndGarbageIsRefused) {
  TempDir dir("audio-wav");
  // Interleaved, left then right, with a different signal on each side so that swapped channels
  // would show.
  std::vector<float> stereo;
  for (int i = 0; i < 2000; ++i) {
    stereo.push_back(std::sin(static_cast<float>(i) * 0.05f) * 0.5f);
    stereo.push_back(i % 2 ? 0.25f : -0.25f);
  }
  std::string error;
  ASSERT_TRUE(WavFile::Write(dir / "a.wav", stereo, 2, 16000, error)) << error;
  EXPECT_FALSE(std::filesystem::exists(dir / "a.wav.tmp"));
  const std::string bytes = ReadFile(dir / "a.wav");
  std::unique_ptr<AudioClip> clip = AudioClip::Decode("a.wav", bytes, error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 16000);
  EXPECT_EQ(clip->frames(), 2000u);
  EXPECT_NEAR(clip->length(), 0.125f, 1e-6f);
  // The odd step lands on left and right samples in turn. The tolerance is about two 16-bit steps,
  // enough for rounding.
  for (size_t i = 0; i < stereo.size(); i += 97)
    EXPECT_NEAR(clip->pcm()[i] / 32767.f, stereo[i], 1.f / 16000.f) << i;

  // Cleared so that the check below can only be met by a message from this decode.
  error.clear();
  EXPECT_EQ(AudioClip::Decode("junk.wav", "RIFF but not really a wave file", error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(AudioClip::Decode("empty.wav", "", error), nullptr);
}

TEST(AudioClip, TheAssetDatabaseLoadsPatchesAndWavesAndNamesBadOnes) {
  TempDir dir("audio-assets");
  // An ofstream does not create folders, and these writes would fail without a word.
  std::filesystem::create_directories(dir.path / "sounds");
  std::ofstream(dir / "sounds/Blip.patch") << "voice\n wave triangle\n freq A5\n hold 0.2\n release 0.05\n";
  // Two bad lines in one patch, to show that parsing goes on after the first error.
  std::ofstream(dir / "sounds/Bad.patch") << "voice\n wave kazoo\n gain 9\n";
  std::ofstream(dir / "sounds/Broken.wav") << "not a sound";
  std::string error;
  ASSERT_TRUE(WavFile::Write(dir / "sounds/Hum.wav", std::vector<float>(11025, 0.1f), 1, 22050, error)) << error;

  LogCapture log;
  AssetDatabase db(dir.path.string());
  AudioClip* blip = db.Load<AudioClip>("sounds/Blip.patch");
  ASSERT_NE(blip, nullptr);
  EXPECT_NEAR(blip->length(), 0.25f, 0.001f);
  EXPECT_EQ(blip->assetPath, "sounds/Blip.patch");
  AudioClip* hum = db.Load<AudioClip>("sounds/Hum.wav");
  ASSERT_NE(hum, nullptr);
  EXPECT_NEAR(hum->length(), 0.5f, 0.001f);
  // Must come before the bad files are loaded, because the errors gather in the same result.
  EXPECT_TRUE(db.result().ok());

  EXPECT_EQ(db.Load<AudioClip>("sounds/Bad.patch"), nullptr);
  EXPECT_EQ(db.Load<AudioClip>("sounds/Broken.wav"), nullptr);
  const std::vector<std::string>& errors = db.result().errors;
  // Two errors from Bad.patch and one from Broken.wav, in load order; the indexes below rely on
  // this count.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("sounds/Bad.patch"), std::string::npos);
  EXPECT_NE(errors[0].find("line 2: unknown wave \"kazoo\""), std::string::npos);
  EXPECT_NE(errors[1].find("line 3: gain 9 is out of range; use 0 to 4"), std::string::npos);
  EXPECT_NE(errors[2].find("sounds/Broken.wav"), std::string::npos);
  EXPECT_NE(errors[2].find("save it as 16-bit WAV, OGG or FLAC"), std::string::npos);
}
