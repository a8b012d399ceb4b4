// A pooled source's play, stop and release check.
#include "presentation/AudioSourceObject.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/routine/RoutineRunner.h"
#include "presentation/SoundsStorage.h"

GAME_REGISTER_COMPONENT(AudioSourceObject)

void AudioSourceObject::Reflect(FieldVisitor& v) {
  Visit(v, "dellayToCheskSoundMs", dellayToCheskSoundMs, AtLeast(0));
}

void AudioSourceObject::Awake() {
  audioSource.Set(gameObject().GetComponent<AudioSource>());
  cancellationTokenSource = CancellationSource();
}

void AudioSourceObject::OnDestroy() { cancellationTokenSource.Cancel(); }

// IsBusy is set here but not tested, so a call on a busy source replaces its clip, volume and loop
// flag.
void AudioSourceObject::PlaySound(const SomeSound* sound, bool isLoop) {
  if (!sound || sound->audioClip.empty()) return;
  AudioSource* source = audioSource.Get();
  if (!source) return;
  source->loop = isLoop;
  IsBusy = true;
  ++playCount_;
  sourceSoundType_ = sound->soundType;
  const int index = Random::Range(0, static_cast<int>(sound->audioClip.size()));
  AudioClip* clip = sound->audioClip[static_cast<size_t>(index)].Get();
  source->SetClip(clip);
  source->volume = sound->soundVolume;
  if (clip) source->Play();
  // A loop gets no release check and stays busy until StopSound is called. For a one-shot, Play
  // has to come before this, because the check looks at the source before its first wait and would
  // free one that is still silent.
  if (!isLoop) CheckFoRelease();
}

void AudioSourceObject::StopSound() {
  if (AudioSource* source = audioSource.Get()) {
    source->Stop();
    source->loop = false;
  }
  // The type and the busy flag are reset even when the AudioSource is gone; playCount_ keeps its
  // value, so earlier counts stay distinct.
  sourceSoundType_ = SoundType::None;
  IsBusy = false;
}

void AudioSourceObject::CheckFoRelease() {
  StartRoutine(ReleaseWhenSilent(), this, cancellationTokenSource.Token());
}

// Bound to this source: it ends unresumed when the source is destroyed.
Routine AudioSourceObject::ReleaseWhenSilent() {
  while (!cancellationTokenSource.IsCancellationRequested()) {
    AudioSource* source = audioSource.Get();
    if (!source || !source->isPlaying()) {
      StopSound();
      co_return;
    }
    // Release can lag the end of the clip by about one interval: at 250 ms, a 600 ms clip is
    // noticed at roughly 750 ms.
    co_await Delay(dellayToCheskSoundMs);
  }
}
