// What OpenAL Soft really mixes: a looping clip played through its wave-file writer leaves sound in the
// captured file from where it played to where it stopped, and silence before and after.
//
// OpenAL picks its backend once per process, and the test executable runs on the null driver, so the
// capture runs in a child process (this executable again, filtered to AudioWaveChild) whose environment
// selects the wave writer. Times are read from the device's own mix clock, not the wall clock: the file
// and the clock advance together however the machine is loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "AudioTestSupport.h"
#include "platform/app/World.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"

using audiotest::MixUntil;
using audiotest::TempDir;

namespace {
constexpr const char* kChildDirVar = "GAME_WAVE_CHILD_DIR";
constexpr double kLead = 0.2, kPlay = 0.5, kTail = 0.4;  // seconds of mix: before play, playing, after stop
}  // namespace

// The child's half: plays, stops, and writes the mix-clock times of both beside the capture.
TEST(AudioWaveChild, PlaysALoopThenStops) {
  const char* dir = std::getenv(kChildDirVar);
  if (!dir) GTEST_SKIP() << "runs only inside AudioWaveCapture's child process";
  World world;
  AudioDevice* dev = world.AddService(std::make_unique<AudioDevice>());
  ASSERT_TRUE(dev->Init()) << "the wave writer did not open: " << dev->deviceName();
  ASSERT_GE(dev->mixedSeconds(), 0.0) << "needs ALC_SOFT_device_clock";
  std::unique_ptr<AudioClip> tone = audiotest::Tone(0.1f, 440.f, 22050, 0.5f);
  GameObject* g = world.scene().CreateGameObject("speaker");
  AudioSource* src = g->AddComponent<AudioSource>();
  src->SetClip(tone.get());
  src->loop = true;

  const double start = dev->mixedSeconds();
  ASSERT_TRUE(MixUntil(*dev, start + kLead));
  const double played = dev->mixedSeconds();
  src->Play();
  ASSERT_TRUE(MixUntil(*dev, played + kPlay));
  world.Step(1.f / 60.f);
  EXPECT_TRUE(src->isPlaying()) << "a loop of a 0.1 s clip is still playing after 0.5 s";
  const double stopped = dev->mixedSeconds();
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  ASSERT_TRUE(MixUntil(*dev, stopped + kTail));
  const double end = dev->mixedSeconds();
  dev->Shutdown();  // closes the file
  std::ofstream(std::string(dir) + "/times.txt") << start << ' ' << played << ' ' << stopped << ' ' << end;
}

TEST(AudioWaveCapture, SoundWhereItPlayedSilenceWhereItStopped) {
  TempDir dir("audio-wave");
  ASSERT_TRUE(audiotest::RunWaveChild("AudioWaveChild.PlaysALoopThenStops", dir, kChildDirVar));

  double start = 0, played = 0, stopped = 0, end = 0;
  std::ifstream(dir / "times.txt") >> start >> played >> stopped >> end;
  ASSERT_GT(end, stopped);
  std::string error;
  std::unique_ptr<AudioClip> wav = audiotest::ReadCapture(dir, error);
  ASSERT_NE(wav, nullptr) << error;
  ASSERT_EQ(wav->frequency(), 22050);
  const int ch = wav->channels();
  const double rate = wav->frequency();
  EXPECT_GE(wav->length(), end - 0.05) << "the file holds everything that was mixed";

  // Loudest sample in [from, to) seconds of the file.
  auto peak = [&](double from, double to) {
    const size_t a = static_cast<size_t>(std::max(0.0, from) * rate), b = std::min(wav->frames(), size_t(to * rate));
    int p = 0;
    for (size_t i = a * ch; i < b * ch; ++i) p = std::max(p, std::abs(int(wav->pcm()[i])));
    return p;
  };
  // A change reaches the mix at the next update of the writer (some tens of ms): allow 0.15 s for it.
  constexpr double kSettle = 0.15;
  EXPECT_LE(peak(0, played), 2) << "silence before Play";
  for (double t = played + kSettle; t + 0.02 <= stopped; t += 0.02)
    EXPECT_GT(peak(t, t + 0.02), 3000) << "sound at " << t << " s, " << t - played << " s after Play";
  EXPECT_LE(peak(stopped + kSettle, end), 2) << "silence after Stop";
}
