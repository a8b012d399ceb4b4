// Baked sounds: the patch loader takes the build's WAV only while it matches the patch text, and
// synthesises (saying why) whenever it does not; the build bakes every shipped patch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "AudioTestSupport.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/BakedSounds.h"
#include "platform/audio/SoundPatch.h"
#include "platform/audio/WavFile.h"

using audiotest::LogCapture;
using audiotest::TempDir;
namespace fs = std::filesystem;

namespace {
std::string ReadFile(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The clip the synthesizer makes from this text, as the loader would without a baked file.
std::vector<int16_t> Synthesised(const std::string& text) {
  SoundPatch p;
  std::vector<std::string> errors;
  EXPECT_TRUE(SoundPatch::Parse(text, p, errors));
  const std::vector<float> s = p.Render();
  return AudioClip::FromFloats("x", s.data(), s.size(), 1, p.sampleRate)->pcm();
}

// Points the loader at a folder for one test and back at the build's afterwards.
struct FolderGuard {
  explicit FolderGuard(std::string folder) { BakedSounds::SetFolder(std::move(folder)); }
  ~FolderGuard() { BakedSounds::SetFolder(BakedSounds::DefaultFolder()); }
};

const std::string kBlip = "rate 16000\nvoice\n wave triangle\n freq A5\n hold 0.2\n release 0.05\n";
const std::string kLowBlip = "rate 16000\nvoice\n wave square\n freq A3\n hold 0.3\n release 0.05\n lowpass 2000\n";
}  // namespace

TEST(BakedSounds, PatchLoaderUsesTheBakeOnlyWhileItMatchesThePatch) {
  struct Case {
    const char* name;
    // Changes the baked folder after a fresh bake of kBlip; the patch file holds `patchText`.
    std::function<void(const fs::path& wav)> spoil;
    std::string patchText;
    bool fromBake;
    const char* logged;  // part of the one AUDIO line expected when synthesised
  };
  const std::vector<Case> cases = {
      {"fresh bake", [](const fs::path&) {}, kBlip, true, nullptr},
      {"bake missing", [](const fs::path& wav) { fs::remove(wav); }, kBlip, false, "no baked WAV at "},
      {"patch edited after the bake", [](const fs::path&) {}, kLowBlip, false, "is older than the patch"},
      {"bake is not a sound", [](const fs::path& wav) { WriteFile(wav, "RIFF....WAVEjunk"); }, kBlip, false,
       "cannot be read"},
      {"bake with no stamp (a plain WAV of the same name)",
       [](const fs::path& wav) {
         std::string e;
         ASSERT_TRUE(WavFile::Write(wav.string(), std::vector<float>(1600, 0.25f), 1, 16000, e)) << e;
       },
       kBlip, false, "is older than the patch"},
      {"bake in another layout under the right stamp",
       [](const fs::path& wav) {
         std::string e;
         ASSERT_TRUE(WavFile::Write(wav.string(), std::vector<float>(3200, 0.25f), 2, 16000, e,
                                    "patch " + BakedSounds::Digest(kBlip)))
             << e;
       },
       kBlip, false, "not the baker's 16-bit mono PCM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir assets("baked-assets"), baked("baked-out");
    FolderGuard folder(baked.path.string());
    const fs::path wav = BakedSounds::WavPathFor("sounds/Blip.patch");
    EXPECT_EQ(wav, baked.path / "sounds/Blip.wav");
    std::vector<std::string> errors;
    ASSERT_TRUE(BakedSounds::Bake(kBlip, wav.string(), errors)) << (errors.empty() ? "" : errors[0]);
    c.spoil(wav);
    WriteFile(assets.path / "sounds/Blip.patch", c.patchText);

    LogCapture log;
    AssetDatabase db(assets.path.string());
    AudioClip* clip = db.Load<AudioClip>("sounds/Blip.patch");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(db.result().ok());
    EXPECT_EQ(clip->assetPath, "sounds/Blip.patch");
    EXPECT_EQ(clip->frequency(), 16000);
    // Baked or not, the clip is the current patch's sound, sample for sample.
    EXPECT_EQ(clip->pcm(), Synthesised(c.patchText));
    const int synthLines = log.Count("AUDIO: sounds/Blip.patch: ");
    if (c.fromBake) {
      EXPECT_EQ(synthLines, 0);
    } else {
      ASSERT_EQ(synthLines, 1);
      for (const std::string& l : log.lines)
        if (l.rfind("AUDIO: sounds/Blip.patch: ", 0) == 0) {
          EXPECT_NE(l.find(c.logged), std::string::npos) << l;
          EXPECT_NE(l.find("synthesising it at load"), std::string::npos) << l;
        }
    }
  }
}

TEST(BakedSounds, ABakeIsTheSynthesisedClipAndAnotherTextIsNeverMistakenForIt) {
  TempDir baked("baked-same");
  FolderGuard folder(baked.path.string());
  std::vector<std::string> errors;
  const std::string wav = BakedSounds::WavPathFor("sounds/Low.patch");
  ASSERT_TRUE(BakedSounds::Bake(kLowBlip, wav, errors));
  std::string why;
  std::unique_ptr<AudioClip> clip = BakedSounds::Load("sounds/Low.patch", kLowBlip, why);
  ASSERT_NE(clip, nullptr) << why;
  EXPECT_EQ(clip->pcm(), Synthesised(kLowBlip));
  EXPECT_EQ(clip->channels(), 1);
  // A one-character edit is another patch.
  std::string edited = kLowBlip;
  edited.replace(edited.find("2000"), 4, "2001");
  EXPECT_EQ(BakedSounds::Load("sounds/Low.patch", edited, why), nullptr);
  EXPECT_NE(why.find("older than the patch"), std::string::npos) << why;

  // Bad patch text bakes nothing and leaves no file behind.
  errors.clear();
  const std::string badWav = BakedSounds::WavPathFor("sounds/Bad.patch");
  EXPECT_FALSE(BakedSounds::Bake("voice\n wave kazoo\n", badWav, errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("unknown wave"), std::string::npos) << errors[0];
  EXPECT_FALSE(fs::exists(badWav));
  // With no folder every patch is synthesised.
  BakedSounds::SetFolder("");
  EXPECT_EQ(BakedSounds::WavPathFor("sounds/Low.patch"), "");
  EXPECT_EQ(BakedSounds::Load("sounds/Low.patch", kLowBlip, why), nullptr);
}

// The build bakes every shipped patch into its own folder, so the game starts without synthesising.
TEST(BakedSounds, TheBuildBakedEveryShippedPatchAndItIsCurrent) {
  ASSERT_FALSE(BakedSounds::DefaultFolder().empty()) << "this build names no folder for baked sounds";
  const fs::path dir = fs::path(GAME_SOURCE_DIR) / "assets/sounds";
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".patch") continue;
    const std::string path = "sounds/" + entry.path().filename().string();
    std::string why;
    EXPECT_NE(BakedSounds::Load(path, ReadFile(entry.path()), why), nullptr) << path << ": " << why;
    ++checked;
  }
  EXPECT_GE(checked, 23);

  // The shipped catalogue's clips all come from the bake: no line about synthesising.
  LogCapture log;
  AssetDatabase db;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".patch") continue;
    EXPECT_NE(db.Load<AudioClip>("sounds/" + entry.path().filename().string()), nullptr);
  }
  EXPECT_EQ(log.Count("AUDIO:"), 0) << (log.lines.empty() ? "" : log.lines[0]);
}
