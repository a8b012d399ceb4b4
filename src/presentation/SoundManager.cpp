// The sound pool and its three kinds of request.
#include "presentation/SoundManager.h"

#include <exception>
#include <optional>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/routine/RoutineRunner.h"
#include "presentation/AudioSourceObject.h"
#include "presentation/SoundsStorage.h"

// Turns the static sound events into playback on a pool of audio sources. A request takes the
// first source that is not busy, or makes one, then looks its type up in the storage and starts
// the sound. A continuous request stays alive as a routine that polls its condition and stops its
// own loop. Stop events act on the same pool behind the routines' backs, so a routine recognises
// its sound by the source's play count, not by the source alone.
GAME_REGISTER_COMPONENT(SoundManager)

void SoundManager::Reflect(FieldVisitor& v) {
  Visit(v, "soundStorageSO", soundStorageSO);
  Visit(v, "audioSourcePrefab", audioSourcePrefab);
  Visit(v, "audioParent", audioParent);
  Visit(v, "deffaultAudioSourcesCount", deffaultAudioSourcesCount, AtLeast(0));
  Visit(v, "dellayToCheskSoundMs", dellayToCheskSoundMs, AtLeast(1));
}

void SoundManager::Problem(const char* what) { Log::Write("Problem with SoundManager - %s", what); }

void SoundManager::Awake() {
  // Room for eight sources beyond the initial fill: with the default of 10, the eleventh to the
  // eighteenth join without the vector reallocating during play.
  audioSourceObjects.reserve(static_cast<size_t>(deffaultAudioSourcesCount) + 8);
  for (int i = 0; i < deffaultAudioSourcesCount; ++i)
    if (!CreateSource()) break;  // the template is unusable: the first failure is logged, play requests log again
}

void SoundManager::OnEnable() {
  // Each Add here needs its Remove in OnDisable with the same event and method, so a new request
  // kind must be entered in both.
  PlaySomeSoundOnce.Add(this, &SoundManager::PlaySoundOnce);
  PlaySomeSoundContinuous.Add(this, &SoundManager::PlaySoundContinuous);
  PlaySomeSoundContinuousAtTransform.Add(this, &SoundManager::PlaySoundContinuousAtTransform);
  StopSomeSoundNow.Add(this, &SoundManager::StopSomeSound);
  StopAllSoundNow.Add(this, &SoundManager::StopAllSound);
  StopAllSoundWithoutMelodyNow.Add(this, &SoundManager::StopAllSoundNotMusic);
  PlaySomeSoundOnceAtPosition.Add(this, &SoundManager::PlaySoundOnceAtPosition);
  // The routines read this member at each poll instead of keeping a token from their start, so
  // loops begun before a disable carry on under the new source.
  cancellationTokenSource = CancellationSource();
}

// Running routines go on while the manager is inactive; only its destruction ends them.
void SoundManager::OnDisable() {
  PlaySomeSoundOnce.Remove(this, &SoundManager::PlaySoundOnce);
  PlaySomeSoundContinuous.Remove(this, &SoundManager::PlaySoundContinuous);
  PlaySomeSoundContinuousAtTransform.Remove(this, &SoundManager::PlaySoundContinuousAtTransform);
  StopSomeSoundNow.Remove(this, &SoundManager::StopSomeSound);
  StopAllSoundNow.Remove(this, &SoundManager::StopAllSound);
  StopAllSoundWithoutMelodyNow.Remove(this, &SoundManager::StopAllSoundNotMusic);
  PlaySomeSoundOnceAtPosition.Remove(this, &SoundManager::PlaySoundOnceAtPosition);
}

void SoundManager::OnDestroy() { cancellationTokenSource.Cancel(); }

AudioSourceObject* SoundManager::CreateSource() {
  GameObject* prefab = audioSourcePrefab.Get();
  if (!prefab) {
    Problem("audioSourcePrefab is not set");
    return nullptr;
  }
  Scene* scene = Scene::Current();
  GameObject* go = scene->Instantiate(*prefab, audioParent.Get());
  AudioSourceObject* source = go->GetComponent<AudioSourceObject>();
  if (!source || !source->audioSource) {
    Problem(("audio source template \"" + audioSourcePrefab.path + "\" lacks an AudioSourceObject or an AudioSource")
                .c_str());
    // The instance already stands in the scene by now. Without this, each failed request would
    // leave another unusable object under audioParent.
    Destroy(go);
    return nullptr;
  }
  audioSourceObjects.emplace_back(source);
  return source;
}

// Nothing here marks the source as taken. The caller has to start its sound before anyone else
// asks, or both get the same source.
AudioSourceObject* SoundManager::GetFreeSource() {
  for (const Ref<AudioSourceObject>& r : audioSourceObjects)
    if (AudioSourceObject* s = r.Get(); s && !s->IsBusy) return s;
  return CreateSource();
}

// Null means either no storage or no entry for the type; callers that must tell the two apart test
// soundStorageSO themselves.
const SomeSound* SoundManager::FindSound(SoundType type) {
  SoundsStorage* storage = soundStorageSO.Get();
  if (!storage) {
    Problem("soundStorageSO is not set");
    return nullptr;
  }
  return storage->GetConcreteSound(type);
}

void SoundManager::PlaySoundOnce(SoundType type) { PlayOnceAt(type, transform().position()); }

void SoundManager::PlaySoundOnceAtPosition(SoundType type, glm::vec3 position) { PlayOnceAt(type, position); }

// The switch is read once, at the start; turning it off later does not cut a sound already begun
// here. An exception is logged and goes no further.
void SoundManager::PlayOnceAt(SoundType type, const glm::vec3& position) {
  if (!CanPlay(type)) return;
  try {
    AudioSourceObject* source = GetFreeSource();
    if (!source) return;
    freeSource = source;
    // Moved before playing, because a pooled source still stands where its previous request left
    // it.
    source->transform().SetPosition(position);
    SoundsStorage* storage = soundStorageSO.Get();
    if (!storage) {
      Problem("soundStorageSO is not set");
      return;
    }
    source->PlaySound(storage->GetConcreteSound(type), false);
  } catch (const std::exception& e) {
    Problem(e.what());
  }
}

// The routine takes the condition by value: the reference is good only for this call, while the
// polling goes on long after it. The body runs up to its first wait inside StartRoutine, so the
// sound has started when this returns.
void SoundManager::PlaySoundContinuous(SoundType type, const SoundCondition& condition) {
  StartRoutine(ContinuousRoutine(type, condition), this);
}

void SoundManager::PlaySoundContinuousAtTransform(SoundType type, const SoundCondition& condition, Transform* target) {
  StartRoutine(ContinuousAtTransformRoutine(type, condition, Ref<Transform>(target)), this);
}

// A type with no catalogue entry (or an entry without clips) starts nothing and leaves the source free for
// others: the request then owns no source. Otherwise the source's play count at the start marks the sound
// as the request's own.
std::optional<int> SoundManager::StartLoop(AudioSourceObject& source, const SomeSound* sound) {
  const int before = source.PlayCount();
  source.PlaySound(sound, true);
  // If the count was 4 and reads 5 afterwards, the sound started and 5 becomes its mark; if it
  // still reads 4, nothing started.
  if (source.PlayCount() == before) return std::nullopt;
  return source.PlayCount();
}

// Stops the source only while it still plays the sound this request started: a stop request may have freed
// it meanwhile and another sound taken it.
void SoundManager::StopOwnLoop(AudioSourceObject* source, int started) {
  // With started at 5, a source since reused reads 6 and is left alone; one that was merely
  // stopped already fails the IsBusy test.
  if (source && source->IsBusy && source->PlayCount() == started) source->StopSound();
}

// Bound to the manager: destroying it ends the routine unresumed, so its source is left as it is.
Routine SoundManager::ContinuousRoutine(SoundType type, SoundCondition condition) {
  try {
    for (const Ref<AudioSourceObject>& r : audioSourceObjects) {
      AudioSourceObject* s = r.Get();
      if (s && s->SourceSoundType() == type) {
        if (s->IsBusy) co_return;  // the same sound already plays
        break;
      }
    }
    if (!CanPlay(type)) co_return;
    AudioSourceObject* source = GetFreeSource();
    if (!source) co_return;
    const SomeSound* sound = FindSound(type);
    if (!soundStorageSO) co_return;
    const std::optional<int> started = StartLoop(*source, sound);
    if (!started) co_return;
    // Held as a Ref across the waits, since a raw pointer could outlive the source; StopOwnLoop
    // accepts the null that may come back.
    Ref<AudioSourceObject> taken(source);
    while (true) {
      // Leaves without stopping the sound, unlike the break below.
      if (cancellationTokenSource.IsCancellationRequested()) co_return;
      // Tested before the first wait, so a condition that is already false stops the loop at once.
      // An empty function counts as false and must be caught first, as calling it would throw.
      if (!condition || !condition() || !CanPlay(type)) break;
      // The end is noticed up to one interval late: at 250 ms, a condition that fails 10 ms after
      // a poll stops the sound about 240 ms later.
      co_await Delay(dellayToCheskSoundMs);
    }
    StopOwnLoop(taken.Get(), *started);
  } catch (const std::exception& e) {
    Problem(e.what());
  }
}

// Has no check for the same type already playing, so several targets can each carry their own loop
// of one sound.
Routine SoundManager::ContinuousAtTransformRoutine(SoundType type, SoundCondition condition, Ref<Transform> target) {
  try {
    if (!CanPlay(type)) co_return;
    AudioSourceObject* source = GetFreeSource();
    if (!source) co_return;
    if (Transform* t = target.Get()) source->transform().SetPosition(t->position());
    const SomeSound* sound = FindSound(type);
    if (!soundStorageSO) co_return;
    const std::optional<int> started = StartLoop(*source, sound);
    if (!started) co_return;
    Ref<AudioSourceObject> taken(source);
    while (true) {
      if (cancellationTokenSource.IsCancellationRequested()) co_return;
      Transform* t = target.Get();
      // The target is tested first, so the condition is not called once the target is gone.
      if (!t || !condition || !condition() || !CanPlay(type)) break;
      // Moved only while it still plays this request's sound: a source taken by another keeps its place.
      if (AudioSourceObject* s = taken.Get(); s && s->PlayCount() == *started)
        s->transform().SetPosition(t->position());
      co_await Delay(dellayToCheskSoundMs);
    }
    StopOwnLoop(taken.Get(), *started);
  } catch (const std::exception& e) {
    Problem(e.what());
  }
}

void SoundManager::StopSomeSound(SoundType type) {
  for (const Ref<AudioSourceObject>& r : audioSourceObjects)
    if (AudioSourceObject* s = r.Get(); s && s->SourceSoundType() == type) s->StopSound();
}

// Busy is not tested, so StopSound also reaches idle sources. Polling routines are not ended by
// this; they run on until their condition fails.
void SoundManager::StopAllSound() {
  for (const Ref<AudioSourceObject>& r : audioSourceObjects)
    if (AudioSourceObject* s = r.Get()) s->StopSound();
}

void SoundManager::StopAllSoundNotMusic() {
  for (const Ref<AudioSourceObject>& r : audioSourceObjects)
    if (AudioSourceObject* s = r.Get(); s && s->SourceSoundType() != SoundType::MainMelody) s->StopSound();
}
