// A source's play state, its OpenAL voice, and the silent play clock used when nothing is heard.
#include "platform/audio/AudioSource.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

// Keeps two records of each sound: an OpenAL source that is heard and a start time from which
// progress can be worked out without one. Play stamps the time, has EnsureVoice prepare the
// source, pushes the settings through SyncVoice and starts it; the device then calls SyncVoice on
// the registered sources in each late frame. isPlaying and time ask OpenAL while the device is
// audible and the source is its own, and otherwise fall back to the clock. Source names belong to
// one device generation, so EnsureVoice, SyncVoice and ReleaseVoice compare generations first.
GAME_REGISTER_COMPONENT(AudioSource)

namespace {
std::vector<AudioSource*>& Registry() {
  static std::vector<AudioSource*> v;
  return v;
}

// Listener space to OpenAL's right-handed frame: our +z (forward) is OpenAL's -z.
glm::vec3 ToAl(const glm::vec3& v) { return {v.x, v.y, -v.z}; }

// The defaults are the world origin and the identity rotation (w comes first), which serve when
// there is no listener.
struct ListenerPose {
  glm::vec3 position{0.f};
  glm::quat inverse{1.f, 0.f, 0.f, 0.f};
};
ListenerPose CurrentListener() {
  ListenerPose p;
  if (AudioListener* l = AudioListener::Current()) {
    p.position = l->transform().position();
    // For a unit quaternion the conjugate is the inverse, so this turns world offsets into
    // listener space.
    p.inverse = glm::conjugate(l->transform().rotation());
  }
  return p;
}
}  // namespace

AudioSource::~AudioSource() {
  ReleaseVoice();
  Unregister();
}

const std::vector<AudioSource*>& AudioSource::All() { return Registry(); }

void AudioSource::Register() {
  if (rt_.registryIndex >= 0) return;
  rt_.registryIndex = static_cast<int>(Registry().size());
  Registry().push_back(this);
}

// Removes in constant time by moving the last entry into the gap, so the registry's order is not
// kept. With four sources, removing index 1 puts the one from index 3 there and tells it its new
// index. The own index is cleared last because the removed source may itself be the last entry.
void AudioSource::Unregister() {
  if (rt_.registryIndex < 0) return;
  auto& v = Registry();
  const size_t i = static_cast<size_t>(rt_.registryIndex);
  v[i] = v.back();
  v[i]->rt_.registryIndex = static_cast<int>(i);
  v.pop_back();
  rt_.registryIndex = -1;
}

void AudioSource::Awake() {
  Register();
  // Pooled sources are handed one clip after another all game long and the reference keeps the clip's
  // path: room for any clip's path now means handing one over later never reaches the heap.
  clip.Base().path.reserve(kClipPathCapacity);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  Stop();
  ReleaseVoice();
}

glm::vec3 AudioSource::worldPosition() const {
  if (Transform* f = follow.Get()) return f->position();
  return transform().position();
}

// Returns true only when a source exists on the current device with the clip's buffer attached. On
// false, Play leaves the play state set and starts no voice.
bool AudioSource::EnsureVoice(AudioClip* c) {
  AudioDevice* dev = AudioDevice::Current();
  if (!dev || !dev->hasAl()) return false;
  if (rt_.source && rt_.device != dev->generation()) {
    // Made on a device that has closed since: its names mean nothing now.
    rt_.source = 0;
    rt_.buffer = 0;
  }
  if (!rt_.source) {
    ALuint s = 0;
    // Clears any earlier error, so the check below reports only on alGenSources.
    alGetError();
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR || s == 0) {
      Log::Write("AUDIO: %s: no OpenAL source left (too many AudioSources playing); this one stays silent",
                 gameObject().name.c_str());
      return false;
    }
    rt_.source = s;
    rt_.device = dev->generation();
    // Values outside the settings' ranges, so the next SyncVoice finds every one changed and
    // pushes it to the new source.
    rt_.gain = rt_.pitch = rt_.refDistance = rt_.maxDistance = -1.f;
    rt_.looping = -1;
    // Positions are computed in listener space each frame, which also gives the flat-to-placed blend.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  }
  const uint32_t b = c->AlBuffer();
  if (!b) return false;
  if (rt_.buffer != b) {
    // OpenAL refuses to change the buffer of a playing or paused source, so it is stopped first.
    alSourceStop(rt_.source);
    alSourcei(rt_.source, AL_BUFFER, static_cast<ALint>(b));
    rt_.buffer = b;
  }
  return true;
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Write("AUDIO: %s: Play on an inactive or disabled AudioSource is ignored; activate it first",
               gameObject().name.c_str());
    return;
  }
  Register();
  AudioClip* c = clip.Get();
  rt_.playing = c != nullptr;
  if (!c) {
    if (rt_.source) alSourceStop(rt_.source);
    return;
  }
  // Must precede SyncVoice: on the null device a start time left from an earlier play could make
  // the new one look finished.
  rt_.startedAt = Time::realtimeSinceStartup;
  if (!EnsureVoice(c)) return;
  alSourceStop(rt_.source);
  alSourceRewind(rt_.source);
  const ListenerPose l = CurrentListener();
  // Settings and position go in before the start, so the first mixed samples already have the
  // right gain and place.
  SyncVoice(l.position, l.inverse);
  alSourcePlay(rt_.source);
}

void AudioSource::Stop() {
  rt_.playing = false;
  AudioDevice* dev = AudioDevice::Current();
  if (rt_.source && dev && dev->hasAl() && rt_.device == dev->generation()) alSourceStop(rt_.source);
}

bool AudioSource::SilentClockRunning() const {
  const AudioClip* c = clip.Get();
  if (!c) return false;
  if (loop) return true;
  // Pitch scales real time into clip time: 2 s at pitch 1.5 is 3 s of clip, so a 2.5 s clip has
  // ended.
  const double elapsed = (Time::realtimeSinceStartup - rt_.startedAt) * static_cast<double>(pitch);
  return elapsed < static_cast<double>(c->length());
}

bool AudioSource::isPlaying() const {
  if (!rt_.playing) return false;
  AudioDevice* dev = AudioDevice::Current();
  if (dev && dev->audible() && rt_.source && rt_.device == dev->generation()) {
    ALint state = AL_STOPPED;
    alGetSourcei(rt_.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
  }
  return SilentClockRunning();
}

float AudioSource::time() const {
  if (!isPlaying()) return 0.f;
  AudioDevice* dev = AudioDevice::Current();
  if (dev && dev->audible() && rt_.source && rt_.device == dev->generation()) {
    ALfloat sec = 0.f;
    alGetSourcef(rt_.source, AL_SEC_OFFSET, &sec);
    return sec;
  }
  const AudioClip* c = clip.Get();
  const float len = c ? c->length() : 0.f;
  const float elapsed = static_cast<float>((Time::realtimeSinceStartup - rt_.startedAt) * static_cast<double>(pitch));
  // A loop wraps, so 5 s into a 2 s clip gives 1 s; a one-shot stops at its length. The length
  // test keeps fmod from dividing by zero.
  return loop && len > 0.f ? std::fmod(elapsed, len) : std::min(elapsed, len);
}

void AudioSource::SyncVoice(const glm::vec3& listenerPos, const glm::quat& listenerInverseRot) {
  if (!rt_.playing || !rt_.source) return;
  AudioDevice* dev = AudioDevice::Current();
  if (!dev || !dev->hasAl() || rt_.device != dev->generation()) return;
  const ALuint s = rt_.source;
  if (!dev->audible() && !SilentClockRunning()) {
    // Nobody hears the null device: end the voice where the play clock says the clip ended.
    alSourceStop(s);
    rt_.playing = false;
    return;
  }
  const float gain = mute ? 0.f : volume;
  if (gain != rt_.gain) alSourcef(s, AL_GAIN, rt_.gain = gain);
  if (pitch != rt_.pitch) alSourcef(s, AL_PITCH, rt_.pitch = pitch > 0.01f ? pitch : 0.01f);
  if (minDistance != rt_.refDistance) alSourcef(s, AL_REFERENCE_DISTANCE, rt_.refDistance = minDistance);
  if (maxDistance != rt_.maxDistance) alSourcef(s, AL_MAX_DISTANCE, rt_.maxDistance = maxDistance);
  if (static_cast<int>(loop) != rt_.looping) alSourcei(s, AL_LOOPING, (rt_.looping = loop) ? AL_TRUE : AL_FALSE);
  const float blend = spatialBlend < 0.f ? 0.f : spatialBlend > 1.f ? 1.f : spatialBlend;
  // Scaling the offset pulls the sound toward the listener: 10 units straight ahead at blend 0.5
  // becomes (0, 0, -5), and at blend 0 it sits on the listener with no direction.
  const glm::vec3 rel = ToAl(listenerInverseRot * (worldPosition() - listenerPos)) * blend;
  alSource3f(s, AL_POSITION, rel.x, rel.y, rel.z);
}

// Leaves the playing flag and start time alone, so the clock can carry on. The buffer is detached
// before the source goes, since an attached buffer cannot be deleted. On another device only the
// stored names are dropped.
void AudioSource::ReleaseVoice() {
  if (!rt_.source) return;
  AudioDevice* dev = AudioDevice::Current();
  if (dev && dev->hasAl() && dev->generation() == rt_.device) {
    ALuint s = rt_.source;
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    alDeleteSources(1, &s);
  }
  rt_.source = 0;
  rt_.buffer = 0;
  rt_.device = 0;
}
