// The sound catalogue: per sound type a volume and the clip variants one of which plays each time.
#pragma once
#include <vector>

#include "game/GameTypes.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Asset.h"
#include "presentation/SoundManager.h"

// Marks soundVolume for the editor's volume bar; nothing at run time reads it.
struct SoundBarAttribute {};

struct SomeSound {
  SoundType soundType = SoundType::None;
  float soundVolume = 1.f;  // [SoundBarAttribute]
  std::vector<AssetRef<AudioClip>> audioClip;  // an empty slot plays nothing and frees its source at once

  void Reflect(FieldVisitor& v);
};

class SoundsStorage : public DataAsset {
  GAME_DATA_ASSET(SoundsStorage)

 public:
  std::vector<SomeSound> someSounds;

  // The first entry of that type, or null.
  const SomeSound* GetConcreteSound(SoundType type) const;
  // Entry points on the asset; they raise the manager's requests.
  void SomeSoundPlay(SoundType type);
  void SomeSoundPlayContinuous(SoundType type, const SoundCondition& condition);

  void Reflect(FieldVisitor& v) override;
  // Always: each entry names a sound other than None, once, with one to three clips that are not
  // silent. For the whole game also: an entry for every sound the game requests.
  void Validate(ContentErrors& errors) override;

  static constexpr size_t kMaxVariants = 3;
};
