// One voice in the world: a clip played with a volume, pitch and loop flag at its transform's position (or
// at a transform it follows), flat (spatialBlend 0) or positional (1). One OpenAL source each, made on the
// first Play and kept until the component is destroyed.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class AudioSource : public Component {
  GAME_COMPONENT(AudioSource)

 public:
  ~AudioSource() override;

  AssetRef<AudioClip> clip;
  float volume = 1.f;
  float pitch = 1.f;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;
  float spatialBlend = 0.f;  // 0: heard as flat, 1: placed in the world; between: pulled toward the listener
  float minDistance = 1.f;   // no attenuation closer than this
  float maxDistance = 500.f;  // no further attenuation beyond this
  // When set, the sound sits where this transform is instead of at the source's own transform.
  Ref<Transform> follow;

  void Reflect(FieldVisitor& v) override {
    Visit(v, "clip", clip);
    Visit(v, "volume", volume, Range(0, 1));
    Visit(v, "pitch", pitch, Range(0.05, 4));
    Visit(v, "loop", loop);
    Visit(v, "playOnAwake", playOnAwake);
    Visit(v, "mute", mute);
    Visit(v, "spatialBlend", spatialBlend, Range(0, 1));
    Visit(v, "minDistance", minDistance, Range(0, 1e6));
    Visit(v, "maxDistance", maxDistance, Range(0, 1e6));
    Visit(v, "follow", follow);
  }

  // Starts the clip from its beginning (again, when already playing). Without a clip nothing plays.
  void Play();
  void Stop();
  // True from Play until Stop, or until a clip that does not loop has ended.
  bool isPlaying() const;
  // Seconds into the clip (0 when stopped).
  float time() const;
  void SetClip(AudioClip* c) { clip.Set(c); }
  static constexpr size_t kClipPathCapacity = 160;  // longer than any clip path the game ships
  AudioClip* GetClip() const { return clip.Get(); }
  // Where the sound is heard from.
  glm::vec3 worldPosition() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Every source that has woken and is not destroyed.
  static const std::vector<AudioSource*>& All();

  // For the device: pushes position and changed settings to the voice; ends a silent one-shot on time.
  void SyncVoice(const glm::vec3& listenerPos, const glm::quat& listenerInverseRot);
  // For the device and clips: drops the AL source (and its buffer binding), keeping the play state.
  void ReleaseVoice();
  uint32_t boundBuffer() const { return rt_.buffer; }
  // The OpenAL source name, 0 before the first Play on a device.
  uint32_t alSource() const { return rt_.source; }

 private:
  // Play state and the AL voice. A copy (Instantiate) takes the settings above, never this.
  struct Runtime {
    uint32_t source = 0;
    uint32_t buffer = 0;
    uint64_t device = 0;  // generation of the device the source was made on
    float gain = -1.f, pitch = -1.f, refDistance = -1.f, maxDistance = -1.f;  // last values pushed to AL
    int looping = -1;
    bool playing = false;
    double startedAt = 0.0;  // real time of the last Play: the silent play clock
    int registryIndex = -1;
    Runtime() = default;
    Runtime(const Runtime&) {}
    Runtime& operator=(const Runtime&) { return *this; }
  };
  void Register();
  void Unregister();
  bool EnsureVoice(AudioClip* c);
  bool SilentClockRunning() const;

  Runtime rt_;
};
