// One pooled sound source: plays an entry of the catalogue and frees itself when a one-shot has ended.
#pragma once
#include "game/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/routine/Cancellation.h"
#include "platform/routine/Routine.h"

class AudioSource;
struct SomeSound;

class AudioSourceObject : public Component {
  GAME_COMPONENT(AudioSourceObject)

 public:
  int dellayToCheskSoundMs = 250;  // interval of the release check
  Ref<AudioSource> audioSource;  // on the same object, taken when created
  CancellationSource cancellationTokenSource;

  SoundType SourceSoundType() const { return sourceSoundType_; }
  bool IsBusy = false;
  // Counts the sounds this source has started; a request that remembers it stops only its own sound,
  // never one that took the source after it was stopped.
  int PlayCount() const { return playCount_; }

  // A missing entry or an entry without clips leaves the source as it was.
  void PlaySound(const SomeSound* sound, bool isLoop);
  void StopSound();

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  void CheckFoRelease();
  Routine ReleaseWhenSilent();
  SoundType sourceSoundType_ = SoundType::None;
  int playCount_ = 0;
};
