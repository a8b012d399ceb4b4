// Clips read from files give their samples up once OpenAL holds them and read them again for a later device
// (what that device mixes is the file's sound); a file gone or changed by then leaves the clip silent with
// one line saying why; clips made in memory keep their samples, and a world whose audio runs silent holds none.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

#include "AudioTestSupport.h"
#include "platform/app/World.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/BakedSounds.h"
#include "platform/audio/WavFile.h"

using audiotest::LogCapture;
using audiotest::MixUntil;
using audiotest::TempDir;
namespace fs = std::filesystem;

namespace {
const std::string kBlip = "rate 16000\nvoice\n wave triangle\n freq A5\n hold 0.2\n release 0.05\n";
const std::string kLongBlip = "rate 16000\nvoice\n wave triangle\n freq A5\n hold 0.4\n release 0.05\n";

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// `frames` frames of a different ramp on each channel, so a mix-down or a channel swap shows.
void WriteWav(const fs::path& path, size_t frames, int channels, int rate) {
  std::vector<float> s;
  for (size_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      s.push_back(0.8f * static_cast<float>((f * (c + 1)) % 200) / 200.f - 0.4f);
  fs::create_directories(path.parent_path());
  std::string error;
  ASSERT_TRUE(WavFile::Write(path.string(), s, channels, rate, error)) << error;
}

// Points the patch loader at a folder for one test and back at the build's afterwards.
struct FolderGuard {
  explicit FolderGuard(std::string folder) { BakedSounds::SetFolder(std::move(folder)); }
  ~FolderGuard() { BakedSounds::SetFolder(BakedSounds::DefaultFolder()); }
};

// A world with OpenAL's null device, closed and opened again as a game reopens its output.
struct Speaker {
  World world;
  AudioDevice* device = world.AddService(std::make_unique<AudioDevice>());
  AudioSource* source = world.scene().CreateGameObject("speaker")->AddComponent<AudioSource>();

  Speaker() { Open(); }
  void Open() { device->Init(); }
  void Reopen() {
    device->Shutdown();
    Open();
  }
  // Plays the clip and answers the AL buffer its voice was given (0 when silent).
  uint32_t Play(AudioClip* clip) {
    source->SetClip(clip);
    source->Play();
    return source->boundBuffer();
  }
};

struct BufferShape {
  ALint size = 0, bits = 0, channels = 0, frequency = 0;
  bool operator==(const BufferShape&) const = default;
};
BufferShape ShapeOf(uint32_t buffer) {
  BufferShape s;
  alGetBufferi(buffer, AL_SIZE, &s.size);
  alGetBufferi(buffer, AL_BITS, &s.bits);
  alGetBufferi(buffer, AL_CHANNELS, &s.channels);
  alGetBufferi(buffer, AL_FREQUENCY, &s.frequency);
  return s;
}
BufferShape ShapeOf(const AudioClip& clip) {
  return {static_cast<ALint>(clip.frames() * static_cast<size_t>(clip.channels()) * 2), 16, clip.channels(),
          clip.frequency()};
}

// One kind of file the loaders read: written into an asset folder (and a bake folder), loaded from `path`.
struct Source {
  const char* name;
  const char* path;
  std::function<void(const fs::path& assets)> write;
  int channels;
  int rate;
  size_t frames;  // 0: whatever the patch renders
};

const std::vector<Source>& Sources() {
  static const std::vector<Source> sources = {
      {"stereo WAV", "sounds/Step.wav", [](const fs::path& a) { WriteWav(a / "sounds/Step.wav", 3000, 2, 16000); }, 2,
       16000, 3000},
      {"four-channel WAV mixed down to mono", "sounds/Room.wav",
       [](const fs::path& a) { WriteWav(a / "sounds/Room.wav", 2500, 4, 22050); }, 1, 22050, 2500},
      {"patch with a current bake", "sounds/Blip.patch",
       [](const fs::path& a) {
         WriteText(a / "sounds/Blip.patch", kBlip);
         std::vector<std::string> errors;
         ASSERT_TRUE(BakedSounds::Bake(kBlip, BakedSounds::WavPathFor("sounds/Blip.patch"), errors));
       },
       1, 16000, 0},
      {"patch synthesised at load (no bake)", "sounds/Synth.patch",
       [](const fs::path& a) { WriteText(a / "sounds/Synth.patch", kBlip); }, 1, 16000, 0},
  };
  return sources;
}
// A source written into fresh asset and bake folders and loaded in a speaker's world, the log captured.
// Members in order: the files exist before the database that reads them.
struct Loaded {
  TempDir assets{"reread-assets"}, baked{"reread-baked"};
  FolderGuard folder{baked.path.string()};
  const Source& source;
  bool written = (source.write(assets.path), true);
  LogCapture log;
  Speaker speaker;
  AssetDatabase db{assets.path.string()};
  AudioClip* clip = db.Load<AudioClip>(source.path);

  explicit Loaded(const Source& s) : source(s) {}
};
}  // namespace

TEST(AudioClipReread, FileClipsFreeTheirSamplesOnceUploadedAndUploadTheSameOnANewDevice) {
  for (const Source& src : Sources()) {
    SCOPED_TRACE(src.name);
    Loaded files(src);
    Speaker& speaker = files.speaker;
    LogCapture& quiet = files.log;
    AudioClip* clip = files.clip;
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(clip->rereadable());
    EXPECT_EQ(clip->channels(), src.channels);
    EXPECT_EQ(clip->frequency(), src.rate);
    if (src.frames) {
      EXPECT_EQ(clip->frames(), src.frames);
    }
    const std::vector<int16_t> loaded = clip->pcm();
    ASSERT_EQ(loaded.size(), clip->frames() * static_cast<size_t>(src.channels)) << "held in full until uploaded";
    const float length = clip->length();

    const uint32_t first = speaker.Play(clip);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(ShapeOf(first), ShapeOf(*clip)) << "OpenAL holds every sample";
    EXPECT_EQ(clip->pcm().capacity(), 0u) << "the clip keeps no second copy";
    EXPECT_EQ(clip->length(), length);
    EXPECT_EQ(clip->frames() * static_cast<size_t>(clip->channels()), loaded.size());
    EXPECT_EQ(clip->AlBuffer(), first) << "the same device keeps its buffer: nothing is read again";
    speaker.world.Advance(length * 0.5f);
    EXPECT_TRUE(speaker.source->isPlaying());
    speaker.world.Advance(length * 0.5f + 0.1f);
    EXPECT_FALSE(speaker.source->isPlaying()) << "it plays for the clip's whole length, no more";

    speaker.Reopen();
    ASSERT_TRUE(clip->EnsureSamples());
    EXPECT_EQ(clip->pcm(), loaded) << "read again, the samples are the ones first loaded";
    const uint32_t second = speaker.Play(clip);
    ASSERT_NE(second, 0u) << "the new device gets its own upload";
    EXPECT_EQ(ShapeOf(second), ShapeOf(*clip));
    EXPECT_EQ(clip->pcm().capacity(), 0u) << "and the samples are given up again";
    EXPECT_TRUE(speaker.source->isPlaying());

    // A third device straight away: read and uploaded in one go.
    speaker.Reopen();
    EXPECT_NE(speaker.Play(clip), 0u);
    EXPECT_EQ(clip->pcm().capacity(), 0u);
    EXPECT_EQ(quiet.Count("AUDIO: " + std::string(src.path)), src.path == std::string("sounds/Synth.patch") ? 1 : 0)
        << "nothing said beyond the synthesiser's note at load";
  }
}

TEST(AudioClipReread, AFileGoneOrChangedBeforeTheNextDeviceLeavesTheClipSilentAndSaysSoOnce) {
  struct Case {
    const char* name;
    size_t source;  // index in Sources()
    std::function<void(const fs::path& assets)> spoil;
    const char* why;  // part of the one line
  };
  auto bakedWav = [](const fs::path&) { return fs::path(BakedSounds::WavPathFor("sounds/Blip.patch")); };
  const Case cases[] = {
      {"WAV deleted", 0, [](const fs::path& a) { fs::remove(a / "sounds/Step.wav"); }, "cannot be read"},
      {"WAV now mono", 0, [](const fs::path& a) { WriteWav(a / "sounds/Step.wav", 3000, 1, 16000); },
       "changed since it was loaded (2 channel(s) at 16000 Hz, 3000 frames; now 1 at 16000 Hz, 3000)"},
      {"WAV at another rate", 0, [](const fs::path& a) { WriteWav(a / "sounds/Step.wav", 3000, 2, 22050); },
       "now 2 at 22050 Hz"},
      {"WAV cut shorter", 0, [](const fs::path& a) { WriteWav(a / "sounds/Step.wav", 2999, 2, 16000); },
       "now 2 at 16000 Hz, 2999"},
      {"WAV replaced by text", 0, [](const fs::path& a) { WriteText(a / "sounds/Step.wav", "not a sound"); },
       "cannot be read"},
      {"bake deleted", 2, [&](const fs::path& a) { fs::remove(bakedWav(a)); }, "no baked WAV at "},
      {"bake redone from other text", 2,
       [&](const fs::path& a) {
         std::vector<std::string> errors;
         ASSERT_TRUE(BakedSounds::Bake(kLongBlip, bakedWav(a).string(), errors));
       },
       "is older than the patch"},
      {"synthesised patch deleted", 3, [](const fs::path& a) { fs::remove(a / "sounds/Synth.patch"); },
       "Synth.patch: not found"},
      {"synthesised patch edited", 3, [](const fs::path& a) { WriteText(a / "sounds/Synth.patch", kLongBlip); },
       "was edited since it was loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Source& src = Sources()[c.source];
    Loaded files(src);
    Speaker& speaker = files.speaker;
    LogCapture& log = files.log;
    AudioClip* clip = files.clip;
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(speaker.Play(clip), 0u);
    const float length = clip->length();
    const std::string prefix = "AUDIO: " + std::string(src.path) + ": its samples could not be read again";

    c.spoil(files.assets.path);
    speaker.Reopen();
    EXPECT_EQ(speaker.Play(clip), 0u) << "silent on the new device";
    EXPECT_FALSE(clip->EnsureSamples());
    EXPECT_EQ(clip->pcm().capacity(), 0u) << "a failed read keeps nothing";
    ASSERT_EQ(log.Count(prefix), 1);
    for (const std::string& l : log.lines)
      if (l.rfind(prefix, 0) == 0) {
        EXPECT_NE(l.find(c.why), std::string::npos) << l;
        EXPECT_NE(l.find("the clip stays silent. Keep the game's sound files in place"), std::string::npos) << l;
      }
    // Still a clip of its length: a silent source plays for as long as it would have been heard.
    EXPECT_EQ(clip->length(), length);
    EXPECT_TRUE(speaker.source->isPlaying());
    speaker.world.Advance(length + 0.1f);
    EXPECT_FALSE(speaker.source->isPlaying());
    // Said once, even across more plays and devices.
    speaker.Play(clip);
    speaker.Reopen();
    EXPECT_EQ(speaker.Play(clip), 0u);
    EXPECT_EQ(log.Count(prefix), 1);
  }
}

TEST(AudioClipReread, InMemoryClipsKeepTheirSamplesAndASilentWorldHoldsNone) {
  LogCapture quiet;
  // Made in memory: nothing to read back from, so the samples stay through every upload.
  {
    std::unique_ptr<AudioClip> tone = audiotest::Tone(0.3f);
    const std::vector<int16_t> made = tone->pcm();
    EXPECT_FALSE(tone->rereadable());
    Speaker speaker;
    ASSERT_NE(speaker.Play(tone.get()), 0u);
    EXPECT_EQ(tone->pcm(), made);
    speaker.Reopen();
    const uint32_t again = speaker.Play(tone.get());
    ASSERT_NE(again, 0u);
    EXPECT_EQ(ShapeOf(again), ShapeOf(*tone));
    EXPECT_EQ(tone->pcm(), made);
    EXPECT_TRUE(tone->EnsureSamples());
  }
  // A file clip loaded where no upload can happen: a silent device (muted, or no output) will upload
  // nothing, so it holds nothing, and reads its samples when an output opens; with no audio service at all
  // nothing says an upload will not come, so it holds them.
  TempDir assets("reread-assets");
  WriteWav(assets.path / "sounds/Step.wav", 3000, 2, 16000);
  struct Case {
    const char* name;
    bool addDevice;
    AudioDeviceOptions options;
    bool held;
  };
  AudioDeviceOptions muted, missing;
  muted.mute = true;
  missing.deviceName = "no such sound card";
  for (const Case& c : {Case{"muted", true, muted, false}, Case{"no device", true, missing, false},
                        Case{"no service", false, {}, true}}) {
    SCOPED_TRACE(c.name);
    World world;
    AudioDevice* dev = nullptr;
    if (c.addDevice) {
      dev = world.AddService(std::make_unique<AudioDevice>());
      dev->Init(c.options);
    }
    AssetDatabase db(assets.path.string());
    AudioClip* clip = db.Load<AudioClip>("sounds/Step.wav");
    ASSERT_NE(clip, nullptr);
    AudioSource* s = world.scene().CreateGameObject("s")->AddComponent<AudioSource>();
    s->SetClip(clip);
    s->Play();
    EXPECT_EQ(clip->AlBuffer(), 0u);
    EXPECT_EQ(clip->pcm().size(), c.held ? 6000u : 0u);
    EXPECT_EQ(clip->frames(), 3000u) << "its length is known all the same";
    EXPECT_TRUE(s->isPlaying());
    if (!dev) continue;
    // The output opens after all: the clip reads its samples and uploads them like any other.
    dev->Shutdown();
    dev->Init();
    ASSERT_TRUE(dev->hasAl()) << "OpenAL's null device opens anywhere";
    const uint32_t b = clip->AlBuffer();
    ASSERT_NE(b, 0u);
    EXPECT_EQ(ShapeOf(b), ShapeOf(*clip));
    EXPECT_EQ(clip->pcm().capacity(), 0u);
  }
}

namespace {
constexpr const char* kCaptureChildVar = "GAME_REREAD_CHILD_DIR";
constexpr float kNoiseSeconds = 0.4f;

// Independent noise on the two channels, at the capture's rate: any other data, a swap of the channels or a
// shift shows in a correlation with what was mixed.
void WriteNoise(const fs::path& path) {
  std::vector<float> s;
  uint32_t x = 12345;
  for (int i = 0; i < static_cast<int>(kNoiseSeconds * 22050) * 2; ++i) {
    x = x * 1664525u + 1013904223u;
    s.push_back(static_cast<float>(x >> 8) / static_cast<float>(1u << 24) - 0.5f);
  }
  fs::create_directories(path.parent_path());
  std::string error;
  ASSERT_TRUE(WavFile::Write(path.string(), s, 2, 22050, error)) << error;
}
}  // namespace

// The child's half: plays the clip on a first device (which takes its samples), then on a second one whose
// mix is captured, and writes the mix-clock time of that Play beside the capture.
TEST(AudioRereadChild, PlaysAFileClipOnASecondDevice) {
  const char* dir = std::getenv(kCaptureChildVar);
  if (!dir) GTEST_SKIP() << "runs only inside AudioClipReread.TheNextDeviceMixesTheFilesSound's child process";
  World world;
  AudioDevice* dev = world.AddService(std::make_unique<AudioDevice>());
  ASSERT_TRUE(dev->Init()) << "the wave writer did not open: " << dev->deviceName();
  ASSERT_GE(dev->mixedSeconds(), 0.0) << "needs ALC_SOFT_device_clock";
  AssetDatabase db(std::string(dir) + "/assets");
  AudioClip* clip = db.Load<AudioClip>("sounds/Noise.wav");
  ASSERT_NE(clip, nullptr);
  AudioSource* src = world.scene().CreateGameObject("speaker")->AddComponent<AudioSource>();
  src->SetClip(clip);
  src->Play();
  ASSERT_NE(src->boundBuffer(), 0u);
  src->Stop();
  ASSERT_EQ(clip->pcm().capacity(), 0u);
  dev->Shutdown();

  ASSERT_TRUE(dev->Init());  // the wave writer starts its file again
  ASSERT_TRUE(MixUntil(*dev, dev->mixedSeconds() + 0.1));
  const double played = dev->mixedSeconds();
  src->Play();
  ASSERT_NE(src->boundBuffer(), 0u);
  EXPECT_EQ(clip->pcm().capacity(), 0u);
  ASSERT_TRUE(MixUntil(*dev, played + clip->length() + 0.3));
  dev->Shutdown();
  std::ofstream(std::string(dir) + "/played.txt") << played;
}

TEST(AudioClipReread, TheNextDeviceMixesTheFilesSound) {
  TempDir dir("reread-wave");
  WriteNoise(dir.path / "assets/sounds/Noise.wav");
  std::string error;
  std::ifstream in(dir / "assets/sounds/Noise.wav", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::unique_ptr<AudioClip> file = AudioClip::Decode("Noise.wav", bytes, error);
  ASSERT_NE(file, nullptr) << error;
  ASSERT_TRUE(audiotest::RunWaveChild("AudioRereadChild.PlaysAFileClipOnASecondDevice", dir, kCaptureChildVar));

  double played = -1;
  std::ifstream(dir / "played.txt") >> played;
  ASSERT_GE(played, 0.0);
  std::unique_ptr<AudioClip> mix = audiotest::ReadCapture(dir, error);
  ASSERT_NE(mix, nullptr) << error;
  ASSERT_EQ(mix->channels(), 2);
  ASSERT_EQ(mix->frequency(), 22050);
  const std::vector<int16_t>& a = file->pcm();
  const std::vector<int16_t>& m = mix->pcm();
  const size_t n = file->frames();
  ASSERT_GE(mix->frames(), static_cast<size_t>(played * 22050) + n) << "the capture holds the whole clip";

  // Correlation of the file's channel `from` with the mix's channel `to`, the mix shifted by `at` frames.
  auto correlation = [&](size_t at, int from, int to) {
    double xy = 0, xx = 0, yy = 0;
    for (size_t i = 0; i < n; ++i) {
      const double x = a[i * 2 + from], y = m[(at + i) * 2 + to];
      xy += x * y;
      xx += x * x;
      yy += y * y;
    }
    return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0.0;
  };
  // A change reaches the mix at the writer's next update, some tens of ms after Play.
  size_t best = 0;
  double bestC = -1;
  const size_t from = static_cast<size_t>(std::max(0.0, played - 0.02) * 22050);
  const size_t to = std::min(mix->frames() - n, static_cast<size_t>((played + 0.2) * 22050));
  for (size_t at = from; at <= to; ++at) {
    const double c = correlation(at, 0, 0);
    if (c > bestC) bestC = c, best = at;
  }
  EXPECT_GT(bestC, 0.99) << "the left channel is the file's, " << (double(best) / 22050 - played) << " s after Play";
  EXPECT_GT(correlation(best, 1, 1), 0.99) << "and so is the right";
  EXPECT_LT(std::fabs(correlation(best, 1, 0)), 0.3) << "each where it belongs";
}
