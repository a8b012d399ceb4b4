// Lookups of the sound catalogue.
#include "presentation/SoundsStorage.h"

#include <string>

#include "platform/core/ComponentRegistry.h"

// Searches the sound list, forwards play requests and checks the list's content. GetConcreteSound
// returns the first entry with a matching type, and Validate relies on that same search to find
// both duplicates and gaps. The play methods do not consult the list: they raise SoundManager's
// events, and whoever subscribed acts on the type.
GAME_REGISTER_DATA_ASSET(SoundsStorage)

void SomeSound::Reflect(FieldVisitor& v) {
  Visit(v, "soundType", soundType);
  Visit(v, "soundVolume", soundVolume, Range(0, 1));
  Visit(v, "audioClip", audioClip);
}

// The result points into someSounds, so adding or removing entries can leave it dangling.
const SomeSound* SoundsStorage::GetConcreteSound(SoundType type) const {
  for (const SomeSound& s : someSounds)
    if (s.soundType == type) return &s;
  return nullptr;
}

// With no subscriber the request is dropped, not queued.
void SoundsStorage::SomeSoundPlay(SoundType type) {
  if (SoundManager::PlaySomeSoundOnce.HasHandlers()) SoundManager::PlaySomeSoundOnce.Raise(type);
}

void SoundsStorage::SomeSoundPlayContinuous(SoundType type, const SoundCondition& condition) {
  if (SoundManager::PlaySomeSoundContinuous.HasHandlers()) SoundManager::PlaySomeSoundContinuous.Raise(type, condition);
}

void SoundsStorage::Reflect(FieldVisitor& v) { Visit(v, "someSounds", someSounds); }

void SoundsStorage::Validate(ContentErrors& errors) {
  const EnumInfo* names = EnumNames<SoundType>::Get();
  auto name = [names](SoundType t) {
    // A value without a name becomes "?", because a std::string must not be built from a null
    // pointer.
    const char* n = names->NameOf(static_cast<int>(t));
    return std::string(n ? n : "?");
  };
  // A clip this short is a failed bake or an empty file: the request would play nothing.
  constexpr float kSilentSeconds = 0.01f;
  for (size_t i = 0; i < someSounds.size(); ++i) {
    const SomeSound& s = someSounds[i];
    const std::string at = "someSounds[" + std::to_string(i) + "]";
    // Tested before the duplicate check, so two None entries are both reported as None and not as
    // repeats.
    if (s.soundType == SoundType::None) {
      errors.Add(at + ".soundType", "is None, which nothing requests; name the sound or remove the entry");
      continue;
    }
    // Compares addresses, so s must stay a reference. If entries 0 and 2 share a type, the search
    // returns entry 0 both times: entry 0 passes and entry 2 is reported. A repeat's clips are not
    // examined, as the search never reaches them.
    if (GetConcreteSound(s.soundType) != &s) {
      errors.Add(at + ".soundType", "repeats " + name(s.soundType) + "; requests play the first entry, so remove one");
      continue;
    }
    // Zero or four clips are reported here, yet the loop below still checks each slot, so one pass
    // lists all problems of the entry.
    if (s.audioClip.empty() || s.audioClip.size() > kMaxVariants)
      errors.Add(at + ".audioClip", "holds " + std::to_string(s.audioClip.size()) + " clips for " + name(s.soundType) +
                                        "; give one to three variants");
    for (size_t c = 0; c < s.audioClip.size(); ++c) {
      const AudioClip* clip = s.audioClip[c].Get();
      const std::string slot = at + ".audioClip[" + std::to_string(c) + "]";
      if (!clip) errors.Add(slot, "is empty; a request that draws it plays nothing. Name a clip or remove the slot");
      else if (clip->length() <= kSilentSeconds)
        errors.Add(slot, s.audioClip[c].Base().path + " is silent; bake the sound again or pick another clip");
    }
  }
  // A partial check stops here, since gaps in the list only count against the whole game.
  if (!errors.wholeGame()) return;
  // Every sound type is requested by something: the buttons, the game flow, the boxes and the mutation
  // room by name, the heroes and the enemies through their records.
  for (int t = static_cast<int>(SoundType::ButtonClick); t <= static_cast<int>(SoundType::VinomSuperAttack); ++t)
    if (!GetConcreteSound(static_cast<SoundType>(t)))
      errors.Add("someSounds", "has no entry for " + name(static_cast<SoundType>(t)) +
                                   "; the game requests it, so add one with one to three clips");
}
