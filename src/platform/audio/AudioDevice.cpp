// Opening OpenAL Soft (or running silent), and the per-frame push of source positions and settings.
#include "platform/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
// The OpenAL Soft extensions (the device clock) exist only where their header does: not in the browser.
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#endif

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {
// Opens and closes OpenAL and pushes the sources' state to it once per frame. Init leaves one of
// three states: an audible device, a context on the null device (hasAl is true, audible is false),
// or no context, in which case the sources keep time by their own clock. Constructed devices form
// a chain through previous_, with the newest as current, while alOwner separately marks the one
// holding the context. Each successful Init takes a new generation number, which sources compare
// with their own before using a stored OpenAL name.
AudioDevice* current = nullptr;
AudioDevice* alOwner = nullptr;  // OpenAL has one current context per process: one device holds it
uint64_t lastGeneration = 0;
// OpenAL Soft's null backend names its only device so.
constexpr const char* kNullDeviceName = "No Output";
}  // namespace

AudioDevice::AudioDevice() : previous_(current) { current = this; }

AudioDevice::~AudioDevice() {
  Shutdown();
  if (current == this) current = previous_;
}

AudioDevice* AudioDevice::Current() { return current; }

bool AudioDevice::Init(const AudioDeviceOptions& options) {
  Shutdown();
  GAME_ASSERT(alOwner == nullptr, "only one AudioDevice may hold OpenAL at a time; shut the other down first");
  // Set after Shutdown, which clears muted_; the master volume is not cleared there and carries
  // over to the next device.
  muted_ = options.mute;
  if (muted_) {
    Log::Write("AUDIO: muted (--mute); sounds play silently");
    return false;
  }
  const char* wanted = options.deviceName.empty() ? nullptr : options.deviceName.c_str();
  ALCdevice* dev = alcOpenDevice(wanted);
  if (!dev) {
    Log::Write("AUDIO: no audio device could be opened (%s); sounds play silently. Check the sound card or "
               "ALSOFT_DRIVERS, or run with --mute",
               wanted ? wanted : "the default device");
    return false;
  }
  ALCcontext* ctx = alcCreateContext(dev, nullptr);
  if (!ctx || alcMakeContextCurrent(ctx) != ALC_TRUE) {
    // A context may exist yet refuse to become current, so it is destroyed before its device is
    // closed. The members are still unset here, so Shutdown would not free either one.
    if (ctx) alcDestroyContext(ctx);
    alcCloseDevice(dev);
    Log::Write("AUDIO: the audio device opened but refused a context; sounds play silently. Try another "
               "device through ALSOFT_DRIVERS, or run with --mute");
    return false;
  }
  device_ = dev;
  context_ = ctx;
  alOwner = this;
  // Counting starts at 1 and never goes back on reopening: the first device gets 1, the next 2. A
  // source made under 1 therefore fails the comparison under 2, and 0 stays free to mean no AL.
  generation_ = ++lastGeneration;
  // The full name tells the backend apart ("No Output" for the null one); the short one is only "OpenAL Soft".
  const ALCchar* name = alcIsExtensionPresent(dev, "ALC_ENUMERATE_ALL_EXT")
                            ? alcGetString(dev, ALC_ALL_DEVICES_SPECIFIER)
                            : alcGetString(dev, ALC_DEVICE_SPECIFIER);
  deviceName_ = name ? name : "";
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alDopplerFactor(0.f);  // sources are moved in steps, not with velocities
  alListenerf(AL_GAIN, masterVolume_);
  audible_ = deviceName_ != kNullDeviceName;
  if (!audible_) Log::Write("AUDIO: no sound output (OpenAL's null device); sounds play silently");
  return audible_;
}

void AudioDevice::Shutdown() {
  if (context_) {
    // Sources first: a buffer attached to a source cannot be deleted.
    for (AudioSource* s : AudioSource::All()) s->ReleaseVoice();
    const std::vector<AudioClip*> clips = AudioClip::WithBuffers();
    for (AudioClip* c : clips) c->ReleaseBuffer();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
  }
  if (alOwner == this) alOwner = nullptr;
  context_ = nullptr;
  device_ = nullptr;
  audible_ = false;
  muted_ = false;
  paused_ = false;
  deviceName_.clear();
  generation_ = 0;
}

double AudioDevice::mixedSeconds() const {
  if (!device_) return -1.0;
#ifndef ALC_SOFT_device_clock
  return -1.0;
#else
  auto* dev = static_cast<ALCdevice*>(device_);
  if (!alcIsExtensionPresent(dev, "ALC_SOFT_device_clock")) return -1.0;
  auto getInteger64 = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(dev, "alcGetInteger64vSOFT"));
  if (!getInteger64) return -1.0;
  ALCint64SOFT ns = 0;
  getInteger64(dev, ALC_DEVICE_CLOCK_SOFT, 1, &ns);
  return static_cast<double>(ns) * 1e-9;
#endif
}

void AudioDevice::SetMasterVolume(float volume) {
  masterVolume_ = volume < 0.f ? 0.f : volume > 1.f ? 1.f : volume;
  // Without a context the value is only stored, and Init applies it when a device opens.
  if (context_) alListenerf(AL_GAIN, masterVolume_);
}

void AudioDevice::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
#ifdef ALC_SOFT_pause_device
  auto* dev = static_cast<ALCdevice*>(device_);
  if (!dev || !alcIsExtensionPresent(dev, "ALC_SOFT_pause_device")) return;
  if (paused) {
    if (auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(dev, "alcDevicePauseSOFT"))) pause(dev);
  } else if (auto resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(dev, "alcDeviceResumeSOFT"))) {
    resume(dev);
  }
#endif
  // Without the extension (the browser's OpenAL) the page suspends its audio context itself while hidden.
}

void AudioDevice::OnLateFrame() {
  glm::vec3 pos(0.f);
  glm::quat inv(1.f, 0.f, 0.f, 0.f);
  if (AudioListener* l = AudioListener::Current()) {
    pos = l->transform().position();
    // For a unit rotation the conjugate is the inverse, which turns world directions into the
    // listener's own.
    inv = glm::conjugate(l->transform().rotation());
  }
  for (AudioSource* s : AudioSource::All()) s->SyncVoice(pos, inv);
}
