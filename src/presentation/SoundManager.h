// The one sound service: a pool of audio sources serving once, once-at-position and continuous requests
// raised through its static events, gated by the music and sound switches.
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "game/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/routine/Cancellation.h"
#include "platform/routine/Routine.h"

class AudioSourceObject;
class SoundsStorage;
struct SomeSound;

// Polled every interval while a continuous sound plays; false ends it.
using SoundCondition = std::function<bool()>;

class SoundManager : public Component {
  GAME_COMPONENT(SoundManager)

 public:
  static inline Event<SoundType> PlaySomeSoundOnce{"SoundManager.PlaySomeSoundOnce"};
  static inline Event<SoundType, glm::vec3> PlaySomeSoundOnceAtPosition{"SoundManager.PlaySomeSoundOnceAtPosition"};
  static inline Event<SoundType, const SoundCondition&> PlaySomeSoundContinuous{
      "SoundManager.PlaySomeSoundContinuous"};
  static inline Event<SoundType, const SoundCondition&, Transform*> PlaySomeSoundContinuousAtTransform{
      "SoundManager.PlaySomeSoundContinuousAtTransform"};
  static inline Event<SoundType> StopSomeSoundNow{"SoundManager.StopSomeSoundNow"};
  static inline Event<> StopAllSoundNow{"SoundManager.StopAllSoundNow"};
  static inline Event<> StopAllSoundWithoutMelodyNow{"SoundManager.StopAllSoundWithoutMelodyNow"};

  // MainMelody plays while CanPlayMusic holds, every other type while CanPlaySounds holds. Set from the
  // profile by PlayerStorage::ApplyPlayerSettings.
  static inline bool CanPlayMusic = true;
  static inline bool CanPlaySounds = true;
  static bool CanPlay(SoundType type) { return type == SoundType::MainMelody ? CanPlayMusic : CanPlaySounds; }

  AssetRef<SoundsStorage> soundStorageSO;
  PrefabRef audioSourcePrefab;  // carries AudioSourceObject and an AudioSource
  Ref<Transform> audioParent;
  int deffaultAudioSourcesCount = 10;
  int dellayToCheskSoundMs = 250;  // polling interval of continuous sounds
  // The pool in creation order: grows by one when every source is busy, never shrinks.
  std::vector<Ref<AudioSourceObject>> audioSourceObjects;
  CancellationSource cancellationTokenSource;
  AudioSourceObject* freeSource = nullptr;  // the source last handed to a "once" request

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The first source in pool order that is not busy, after growing the pool when none is; null (and
  // the problem logged) when no source can be made.
  AudioSourceObject* GetFreeSource();

 private:
  void PlaySoundOnce(SoundType type);
  void PlaySoundOnceAtPosition(SoundType type, glm::vec3 position);
  void PlaySoundContinuous(SoundType type, const SoundCondition& condition);
  void PlaySoundContinuousAtTransform(SoundType type, const SoundCondition& condition, Transform* target);
  void StopSomeSound(SoundType type);
  void StopAllSound();
  void StopAllSoundNotMusic();

  AudioSourceObject* CreateSource();
  void PlayOnceAt(SoundType type, const glm::vec3& position);
  const SomeSound* FindSound(SoundType type);
  static std::optional<int> StartLoop(AudioSourceObject& source, const SomeSound* sound);
  static void StopOwnLoop(AudioSourceObject* source, int started);
  Routine ContinuousRoutine(SoundType type, SoundCondition condition);
  Routine ContinuousAtTransformRoutine(SoundType type, SoundCondition condition, Ref<Transform> target);
  static void Problem(const char* what);
};
