// The hero catalogue: every playable hero by type, the neutral figure of the mutation room, and the draw
// of a mutagen's hero.
#pragma once
#include <vector>

#include "platform/core/Asset.h"
#include "profile/Hero.h"

class PlayerStorage;

class SkinsStorage : public DataAsset {
  GAME_DATA_ASSET(SkinsStorage)

 public:
  // Base
  AssetRef<PlayerStorage> playerStorageSO;
  // Heroes: each type once, never None (lookups take the first entry of a type).
  std::vector<Hero> heroes;
  Hero zeroHero;  // never owned, never drawn for a mutagen

  const std::vector<Hero>& Heroes() const { return heroes; }
  const Hero& GetZeroHero() const { return zeroHero; }

  // The first entry of that type, or null.
  const Hero* GetHeroByType(HeroType heroType) const;
  // A uniformly drawn entry's type that is neither None nor the profile's current hero. A catalogue
  // without such an entry gives None (logged once) instead of drawing forever.
  HeroType GetNextHeroType();

  void Reflect(FieldVisitor& v) override;
  // Always: no entry of type None, no type twice. For the whole game also: every hero type 1 to 8 has one
  // complete entry (name, pictures, a model with its HeroSkinObject and animator, effects and sounds) and
  // the zero hero has a model.
  void Validate(ContentErrors& errors) override;

 private:
  bool loggedNoCandidate_ = false;
};
