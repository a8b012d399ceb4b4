// The one sound service: a pool of audio sources serving once, once-at-position and continuous requests
// raised through its static events, gated by the music and sound switches.
#pragma once
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "game/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

class AudioSourceObject;
class SoundsStorage;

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
};
