// Lookups of the sound catalogue.
#include "presentation/SoundsStorage.h"

#include "platform/core/ComponentRegistry.h"

GAME_REGISTER_DATA_ASSET(SoundsStorage)

void SomeSound::Reflect(FieldVisitor& v) {
  Visit(v, "soundType", soundType);
  Visit(v, "soundVolume", soundVolume, Range(0, 1));
  Visit(v, "audioClip", audioClip);
}

const SomeSound* SoundsStorage::GetConcreteSound(SoundType type) const {
  for (const SomeSound& s : someSounds)
    if (s.soundType == type) return &s;
  return nullptr;
}

void SoundsStorage::SomeSoundPlay(SoundType type) {
  if (SoundManager::PlaySomeSoundOnce.HasHandlers()) SoundManager::PlaySomeSoundOnce.Raise(type);
}

void SoundsStorage::SomeSoundPlayContinuous(SoundType type, const SoundCondition& condition) {
  if (SoundManager::PlaySomeSoundContinuous.HasHandlers()) SoundManager::PlaySomeSoundContinuous.Raise(type, condition);
}

void SoundsStorage::Reflect(FieldVisitor& v) { Visit(v, "someSounds", someSounds); }
