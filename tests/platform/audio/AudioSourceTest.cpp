// Audio sources and the device modes: whatever the output (null device, muted, no device, no service),
// a source's play state follows its clip, so pools that poll isPlaying free their sources on time.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <memory>
#include <thread>

#include "AudioTestSupport.h"
#include "platform/app/World.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"

using audiotest::LogCapture;
using audiotest::Tone;

namespace {
// NullDevice is the one mode here that leaves OpenAL running behind the sources, so the tests that
// look at buffers, voices or AL positions use it. NoService builds a world with no AudioDevice at
// all.
enum class Mode { NullDevice, Muted, NoDevice, NoService };
const char* Name(Mode m) {
  switch (m) {
    case Mode::NullDevice: return "null device";
    case Mode::Muted: return "muted";
    case Mode::NoDevice: return "no device";
    case Mode::NoService: return "no audio service";
  }
  // The switch has no default, so a compiler can warn about a mode added without a name; this
  // return serves only values outside the enum.
  return "";
}

// A world set up for one mode, with two clips for its sources. Members are destroyed in reverse
// order, so the clips go before the world, while sources may still refer to them;
// SurvivesItsClipGoingAndTheDeviceReopening checks that a source copes with this.
struct AudioWorld {
  World world;
  // Owned by the world through AddService; stays null under NoService, so check the mode before
  // using it.
  AudioDevice* device = nullptr;
  // At Tone's default rate this is 0.5 * 22050 = 11025 samples.
  std::unique_ptr<AudioClip> shortClip = Tone(0.5f);
  std::unique_ptr<AudioClip> tinyClip = Tone(0.1f);

  explicit AudioWorld(Mode mode) {
    if (mode == Mode::NoService) return;
    device = world.AddService(std::make_unique<AudioDevice>());
    AudioDeviceOptions o;
    o.mute = mode == Mode::Muted;
    // A name that matches no device makes opening fail, which the log line then quotes.
    if (mode == Mode::NoDevice) o.deviceName = "no such sound card";
    device->Init(o);
  }
  // Gives the source its clip and loop flag but does not start it; the clip may be null. The
  // scene's object holds the component, so callers keep a plain pointer.
  AudioSource* Source(const char* name, AudioClip* clip, bool loop = false) {
    GameObject* g = world.scene().CreateGameObject(name);
    AudioSource* s = g->AddComponent<AudioSource>();
    s->SetClip(clip);
    s->loop = loop;
    return s;
  }
};
}  // namespace

// NoService is missing from the table because there is no device to ask and nothing to announce.
TEST(AudioDevice, EachSilentModeSaysWhyInOneLine) {
  struct Case {
    Mode mode;
    bool hasAl;
    const char* line;
  };
  const Case cases[] = {
      {Mode::NullDevice, true, "AUDIO: no sound output (OpenAL's null device); sounds play silently"},
      {Mode::Muted, false, "AUDIO: muted (--mute); sounds play silently"},
      {Mode::NoDevice, false, "AUDIO: no audio device could be opened (no such sound card); sounds play silently."},
  };
  for (const Case& c : cases) {
    // Declared outside the inner block so that it outlives the world: lines logged while the
    // device opens, plays and is torn down all count towards the single one allowed.
    LogCapture log;
    {
      AudioWorld w(c.mode);
      EXPECT_FALSE(w.device->audible()) << Name(c.mode);
      EXPECT_EQ(w.device->hasAl(), c.hasAl) << Name(c.mode);
      EXPECT_EQ(w.device->muted(), c.mode == Mode::Muted);
      // Playing sounds in a silent mode says nothing more.
      w.Source("one", w.shortClip.get())->Play();
      w.world.Advance(1.f);
    }
    // An ASSERT, since the next check reads lines[0], which must exist.
    ASSERT_EQ(log.Count("AUDIO:"), 1) << Name(c.mode);
    // rfind from position 0 is a starts-with test, so a line may carry further detail after the
    // expected text.
    EXPECT_EQ(log.lines[0].rfind(c.line, 0), 0u) << log.lines[0];
  }
}

TEST(AudioDevice, APausedDeviceMixesNothingUntilItIsResumed) {
  audiotest::LogCapture quiet;
  World world;
  AudioDevice* dev = world.AddService(std::make_unique<AudioDevice>());
  dev->Init();
  // A negative mixedSeconds is treated as having no mix clock, without which pausing cannot be
  // observed.
  if (!dev->hasAl() || dev->mixedSeconds() < 0.0) GTEST_SKIP() << "needs an OpenAL device with ALC_SOFT_device_clock";
  // Proves first that the clock moves; otherwise a device that never ran would pass the paused
  // check below.
  ASSERT_TRUE(audiotest::MixUntil(*dev, dev->mixedSeconds() + 0.05)) << "the running device does not mix";
  dev->SetPaused(true);
  EXPECT_TRUE(dev->paused());
  const double held = dev->mixedSeconds();
  // Not a wait for something to happen: the paused mixer must not move at all, however long we look.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  // Exact equality is right for doubles here: a clock that stands still returns the same value.
  EXPECT_EQ(dev->mixedSeconds(), held) << "the paused device went on mixing";
  dev->SetPaused(false);
  // Counted from the held time, so the clock has to go on from where it stopped.
  EXPECT_TRUE(audiotest::MixUntil(*dev, held + 0.05)) << "the resumed device does not mix";
}

TEST(AudioSource, PlayStateFollowsTheClipInEverySilentMode) {
  for (Mode mode : {Mode::NullDevice, Mode::Muted, Mode::NoDevice, Mode::NoService}) {
    LogCapture quiet;
    AudioWorld w(mode);
    AudioSource* once = w.Source("once", w.shortClip.get());
    AudioSource* looped = w.Source("loop", w.tinyClip.get(), true);
    EXPECT_FALSE(once->isPlaying());
    once->Play();
    looped->Play();
    w.world.Advance(0.4f);
    EXPECT_TRUE(once->isPlaying()) << Name(mode);
    EXPECT_NEAR(once->time(), 0.4f, 0.02f) << Name(mode);
    w.world.Advance(0.2f);
    EXPECT_FALSE(once->isPlaying()) << Name(mode) << ": a 0.5 s clip is over after 0.6 s";
    // A loop of a 0.1 s clip keeps playing, many lengths later, until it is stopped.
    w.world.Advance(5.f);
    EXPECT_TRUE(looped->isPlaying()) << Name(mode);
    // 5.6 s in all is 56 lengths of the clip, so the time must wrap round instead of adding up.
    EXPECT_LT(looped->time(), 0.1f);
    looped->Stop();
    EXPECT_FALSE(looped->isPlaying()) << Name(mode);
    // More time passes after Stop to show that the loop does not start itself again.
    w.world.Advance(0.5f);
    EXPECT_FALSE(looped->isPlaying()) << Name(mode);
  }
}

TEST(AudioSource, PlayRestartsPitchScalesStopAndDisableEnd) {
  LogCapture quiet;
  AudioWorld w(Mode::NullDevice);
  AudioSource* s = w.Source("s", w.shortClip.get());
  s->Play();
  w.world.Advance(0.4f);
  s->Play();  // again from the start
  // 0.8 s after the first Play but only 0.4 s into the second: without the restart the 0.5 s clip
  // would be over.
  w.world.Advance(0.4f);
  EXPECT_TRUE(s->isPlaying());
  w.world.Advance(0.2f);
  EXPECT_FALSE(s->isPlaying());

  // 0.5 s at double pitch lasts 0.25 s, so it still plays at 0.2 s and is over at 0.3 s.
  s->pitch = 2.f;  // twice as fast: half as long
  s->Play();
  w.world.Advance(0.2f);
  EXPECT_TRUE(s->isPlaying());
  w.world.Advance(0.1f);
  EXPECT_FALSE(s->isPlaying());

  s->pitch = 1.f;
  s->Play();
  s->gameObject().SetActive(false);
  EXPECT_FALSE(s->isPlaying()) << "a deactivated source stops";
  // Activating the object again does not resume the sound; it takes another Play.
  s->gameObject().SetActive(true);
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, NothingPlaysWithoutAClipOrWhileInactive) {
  LogCapture log;
  AudioWorld w(Mode::NullDevice);
  AudioSource* none = w.Source("none", nullptr);
  none->Play();
  EXPECT_FALSE(none->isPlaying());

  AudioSource* off = w.Source("off", w.shortClip.get());
  off->gameObject().SetActive(false);
  // Opening the device has already logged, so only the difference shows that the ignored Play adds
  // exactly one line.
  const int before = log.Count("AUDIO:");
  off->Play();
  EXPECT_FALSE(off->isPlaying());
  EXPECT_EQ(log.Count("AUDIO: off: Play on an inactive or disabled AudioSource is ignored"), 1);
  EXPECT_EQ(log.Count("AUDIO:"), before + 1);
}

TEST(AudioSource, PlayOnAwakeStartsWhenEnabled) {
  LogCapture quiet;
  AudioWorld w(Mode::NullDevice);
  GameObject* g = w.world.scene().CreateGameObject("ambience");
  // Inactive before the component is added, so the clip and playOnAwake are both set by the time
  // the source is first enabled.
  g->SetActive(false);
  AudioSource* s = g->AddComponent<AudioSource>();
  s->SetClip(w.shortClip.get());
  s->playOnAwake = true;
  EXPECT_FALSE(s->isPlaying());
  g->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
}

TEST(AudioSource, FollowsATransformUntilItIsDestroyed) {
  LogCapture quiet;
  AudioWorld w(Mode::NullDevice);
  AudioSource* s = w.Source("s", w.shortClip.get(), true);
  // Differs from every target position, so the fallback at the end cannot be confused with a stale
  // target.
  s->transform().SetPosition({1, 0, 0});
  GameObject* target = w.world.scene().CreateGameObject("target");
  target->transform().SetPosition({5, 2, -3});
  s->follow.Set(&target->transform());
  s->spatialBlend = 1.f;
  s->Play();
  EXPECT_EQ(s->worldPosition(), glm::vec3(5, 2, -3));
  target->transform().SetPosition({6, 2, -3});
  // The target has moved since Play, so this checks that following goes on each frame and is not
  // fixed at the start.
  w.world.Step(1.f / 60.f);
  EXPECT_EQ(s->worldPosition(), glm::vec3(6, 2, -3));
  Destroy(target);
  w.world.Step(1.f / 60.f);
  EXPECT_EQ(s->worldPosition(), glm::vec3(1, 0, 0)) << "with its target gone the sound is where the source is";
  EXPECT_TRUE(s->isPlaying());
}

TEST(AudioSource, ACopyTakesTheSettingsButNotThePlayState) {
  LogCapture quiet;
  AudioWorld w(Mode::NullDevice);
  AudioSource* s = w.Source("original", w.shortClip.get(), true);
  s->volume = 0.25f;
  s->Play();
  // Copied while the original is playing, otherwise the copy's silence would prove nothing.
  GameObject* copy = Instantiate(s->gameObject());
  AudioSource* c = copy->GetComponent<AudioSource>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->volume, 0.25f);
  EXPECT_TRUE(c->loop);
  EXPECT_EQ(c->GetClip(), w.shortClip.get());
  EXPECT_FALSE(c->isPlaying());
  c->Play();
  s->Stop();
  EXPECT_TRUE(c->isPlaying()) << "stopping the original leaves the copy's voice alone";
}

TEST(AudioSource, SurvivesItsClipGoingAndTheDeviceReopening) {
  LogCapture quiet;
  AudioWorld w(Mode::NullDevice);
  // A clip of the test's own, so it can be destroyed halfway while shortClip remains for the
  // second part.
  auto clip = Tone(0.5f);
  AudioSource* s = w.Source("s", clip.get(), true);
  s->Play();
  w.world.Step(1.f / 60.f);
  EXPECT_NE(s->boundBuffer(), 0u) << "on the null device the voice is a real OpenAL source";
  clip.reset();  // the asset goes while the source still holds its buffer
  EXPECT_EQ(s->boundBuffer(), 0u);
  EXPECT_FALSE(s->isPlaying());
  // A frame with the clip gone must pass without the source touching it.
  w.world.Step(1.f / 60.f);

  s->SetClip(w.shortClip.get());
  s->Play();
  w.device->Shutdown();
  EXPECT_EQ(s->boundBuffer(), 0u);
  EXPECT_TRUE(s->isPlaying()) << "the play clock goes on without a device";
  w.device->Init();
  // Play is called again after the reopening, and the buffer is checked only then.
  s->Play();
  EXPECT_NE(s->boundBuffer(), 0u) << "the clip uploads again to the new device";
  // 0.6 s is past the clip's 0.5 s, so only the loop keeps it playing.
  w.world.Advance(0.6f);
  EXPECT_TRUE(s->isPlaying());
}

TEST(AudioListener, TheLastEnabledListenerHears) {
  World world;
  GameObject* a = world.scene().CreateGameObject("camA");
  GameObject* b = world.scene().CreateGameObject("camB");
  AudioListener* la = a->AddComponent<AudioListener>();
  AudioListener* lb = b->AddComponent<AudioListener>();
  EXPECT_EQ(AudioListener::Current(), lb);
  b->SetActive(false);
  EXPECT_EQ(AudioListener::Current(), la);
  // Enabling again puts this listener last once more, although neither component was added anew.
  b->SetActive(true);
  EXPECT_EQ(AudioListener::Current(), lb);
  Destroy(b);
  world.Step(1.f / 60.f);
  EXPECT_EQ(AudioListener::Current(), la);
}

TEST(AudioSource, PositionalSourcesAreHeardWhereTheyAreSeenFromTheListener) {
  LogCapture quiet;
  AudioWorld w(Mode::NullDevice);
  GameObject* cam = w.world.scene().CreateGameObject("Camera");
  cam->AddComponent<AudioListener>();
  AudioSource* s = w.Source("s", w.shortClip.get(), true);
  s->Play();
  // Steps one frame so that the changed transforms and blend reach OpenAL, then reads back the
  // position the voice was really given.
  auto heardAt = [&] {
    w.world.Step(1.f / 60.f);
    ALfloat x = 0, y = 0, z = 0;
    alGetSource3f(s->alSource(), AL_POSITION, &x, &y, &z);
    return glm::vec3(x, y, z);
  };
  struct Case {
    const char* what;
    glm::vec3 source;
    float listenerYaw;
    float blend;
    glm::vec3 heard;  // OpenAL's frame: +x right, +y up, -z ahead
  };
  // The world has +z ahead and OpenAL -z, so {0, 1, 5} is heard at {0, 1, -5}. With the listener
  // yawed 90 degrees, a source 3 to the right lies straight ahead, at {0, 0, -3}. Blend scales the
  // offset: 3 * 0.5 = 1.5, and 0 puts it on the listener.
  const Case cases[] = {
      {"to the right", {3, 0, 0}, 0.f, 1.f, {3, 0, 0}},
      {"ahead", {0, 1, 5}, 0.f, 1.f, {0, 1, -5}},
      {"ahead once the listener turns right", {3, 0, 0}, 90.f, 1.f, {0, 0, -3}},
      {"half placed: half as far", {3, 0, 0}, 0.f, 0.5f, {1.5f, 0, 0}},
      {"flat: at the listener", {3, 0, 4}, 0.f, 0.f, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    cam->transform().SetPositionAndRotation({0, 0, 0}, Math::Euler(0, c.listenerYaw, 0));
    s->transform().SetPosition(c.source);
    s->spatialBlend = c.blend;
    const glm::vec3 h = heardAt();
    EXPECT_NEAR(h.x, c.heard.x, 1e-4f) << c.what;
    EXPECT_NEAR(h.y, c.heard.y, 1e-4f) << c.what;
    EXPECT_NEAR(h.z, c.heard.z, 1e-4f) << c.what;
  }
  // The positions above are offsets from the listener, which OpenAL honours only when the source
  // is marked relative.
  ALint relative = 0;
  alGetSourcei(s->alSource(), AL_SOURCE_RELATIVE, &relative);
  EXPECT_EQ(relative, AL_TRUE);
}
