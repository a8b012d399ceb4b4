// Hero lookups and the draw of a mutagen's hero.
#include "profile/SkinsStorage.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "profile/PlayerStorage.h"

GAME_REGISTER_DATA_ASSET(SkinsStorage)

const Hero* SkinsStorage::GetHeroByType(HeroType heroType) const {
  for (const Hero& h : heroes)
    if (h.heroType == heroType) return &h;
  return nullptr;
}

HeroType SkinsStorage::GetNextHeroType() {
  const PlayerStorage* storage = playerStorageSO.Get();
  const HeroType current = storage ? storage->ConcretePlayer().GetCurrentHero() : HeroType::None;
  bool anyCandidate = false;
  for (const Hero& h : heroes)
    if (h.heroType != HeroType::None && h.heroType != current) anyCandidate = true;
  if (!anyCandidate) {
    if (!loggedNoCandidate_) {
      loggedNoCandidate_ = true;
      Log::Write("HEROES: SkinsStorage \"%s\" has no hero besides None and the current hero %d to put in a "
                 "mutagen; the box carries None. Add a second hero to heroes",
                 assetPath.c_str(), static_cast<int>(current));
    }
    return HeroType::None;
  }
  // Draws whole entries, so an entry listed twice comes twice as often.
  HeroType candidate = HeroType::None;
  while (candidate == HeroType::None || candidate == current)
    candidate = heroes[static_cast<size_t>(Random::Range(0, static_cast<int>(heroes.size())))].heroType;
  return candidate;
}

void SkinsStorage::Reflect(FieldVisitor& v) {
  Visit(v, "playerStorageSO", playerStorageSO);
  Visit(v, "heroes", heroes);
  Visit(v, "zeroHero", zeroHero);
}

void SkinsStorage::OnLoaded() {
  for (size_t i = 0; i < heroes.size(); ++i) {
    if (heroes[i].heroType == HeroType::None)
      Log::Write("HEROES: %s heroes[%zu] has type None and is never used; give it a hero type or remove it",
                 assetPath.c_str(), i);
    for (size_t j = 0; j < i; ++j)
      if (heroes[j].heroType == heroes[i].heroType && heroes[i].heroType != HeroType::None)
        Log::Write("HEROES: %s heroes[%zu] repeats the type of heroes[%zu]; lookups use the first, the draw "
                   "counts both. Remove one",
                   assetPath.c_str(), i, j);
  }
}
