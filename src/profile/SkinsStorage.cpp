// Hero lookups and the draw of a mutagen's hero.
#include "profile/SkinsStorage.h"

#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/particles/ParticleSystem.h"
#include "profile/HeroSkinObject.h"
#include "profile/PlayerStorage.h"

GAME_REGISTER_DATA_ASSET(SkinsStorage)

const Hero* SkinsStorage::GetHeroByType(HeroType heroType) const {
  // The first entry of a type wins, which Validate relies on to recognise repeats. The pointer
  // leads into heroes, so it holds only until that list changes.
  for (const Hero& h : heroes)
    if (h.heroType == heroType) return &h;
  return nullptr;
}

// Works in two passes over heroes: the first counts the candidates, the second walks to the one
// drawn. Both must use the same test, or the pick could run past the last candidate.
HeroType SkinsStorage::GetNextHeroType() {
  const PlayerStorage* storage = playerStorageSO.Get();
  // Without a player storage the current hero counts as None, so every entry with a real type is a
  // candidate.
  const HeroType current = storage ? storage->ConcretePlayer().GetCurrentHero() : HeroType::None;
  // Owned heroes other than the current one are candidates too: a mutagen may bring one back as next.
  const auto isCandidate = [current](HeroType t) { return t != HeroType::None && t != current; };
  int candidates = 0;
  for (const Hero& h : heroes) candidates += isCandidate(h.heroType) ? 1 : 0;
  if (candidates == 0) {
    // Logged once for each storage object, however often a draw finds nothing.
    if (!loggedNoCandidate_) {
      loggedNoCandidate_ = true;
      Log::Write("HEROES: SkinsStorage \"%s\" has no hero besides None and the current hero %d to put in a "
                 "mutagen; the box carries None. Add a second hero to heroes",
                 assetPath.c_str(), static_cast<int>(current));
    }
    return HeroType::None;
  }
  // Draws whole entries, so an entry listed twice comes twice as often. One draw among the candidates, not
  // a redraw until one fits, so the draw ends in one step whatever the catalogue holds.
  int pick = Random::Range(0, candidates);
  // The pick goes down only at candidates, because && skips the decrement for other entries. With
  // Nulk, Jager, Jager listed and Nulk current there are 2 candidates; a pick of 1 passes the
  // first Jager, falls to 0 and returns the second.
  for (const Hero& h : heroes)
    if (isCandidate(h.heroType) && pick-- == 0) return h.heroType;
  return HeroType::None;  // not reached: pick < candidates
}

void SkinsStorage::Reflect(FieldVisitor& v) {
  Visit(v, "playerStorageSO", playerStorageSO);
  Visit(v, "heroes", heroes);
  Visit(v, "zeroHero", zeroHero);
}

namespace {
const char* HeroName(HeroType t) {
  const char* n = EnumNames<HeroType>::Get()->NameOf(static_cast<int>(t));
  // The fallback matters because callers build a std::string from the result, which must not be
  // given null.
  return n ? n : "?";
}

// What the player character, the panels and the mutation room take from an entry without checking.
void CheckComplete(const Hero& h, const std::string& at, bool playable, ContentErrors& errors) {
  // Prefixes the field with the entry's place, giving paths such as "heroes[2].heroIcon".
  auto fault = [&](const char* field, const std::string& what) { errors.Add(at + "." + field, what); };
  GameObject* model = h.HeroPrefab();
  if (!model) {
    fault("heroPrefab", "is empty; set the hero's model (a prefab with a HeroSkinObject and an Animator on its root)");
  } else {
    // The component checks need a model, so an empty prefab gives one error rather than several
    // with the same cause.
    const auto* skin = model->GetComponent<HeroSkinObject>();
    if (!skin) fault("heroPrefab", h.heroPrefab.path + " has no HeroSkinObject on its root; add one");
    const auto* anim = model->GetComponent<Animator>();
    if (!anim || !anim->controller)
      fault("heroPrefab", h.heroPrefab.path + " has no Animator with a controller on its root; add one");
    // Reported only when the HeroSkinObject exists, since its absence has its own error above.
    if (h.hasObbjectInHand && skin && !skin->objectInHand)
      fault("hasObbjectInHand", "is true but " + h.heroPrefab.path +
                                    " names no HeroSkinObject.objectInHand; name the held object or set it false");
  }
  // The zero hero is checked for its model only; name, icons, mutagen, effect and sounds are asked
  // of playable heroes.
  if (!playable) return;
  if (h.heroName.empty()) fault("heroName", "is empty; the panels show it");
  if (!h.heroIcon) fault("heroIcon", "is empty; set the hero's portrait");
  if (!h.mutagenIcon) fault("mutagenIcon", "is empty; set the picture of the hero's mutagen");
  if (!h.mutagenPrefab) fault("mutagenPrefab", "is empty; set the model of the hero's mutagen");
  // The empty test comes first, so Get() is not followed through an unset reference.
  if (!h.superAttackParticle || !h.superAttackParticle.Get()->GetComponent<ParticleSystem>())
    fault("superAttackParticle", "is not a prefab with a ParticleSystem on its root; set the super attack's effect");
  if (h.heroAttackSound == SoundType::None) fault("heroAttackSound", "is None; name the sound of a normal attack");
  if (h.heroSuperAttackSound == SoundType::None)
    fault("heroSuperAttackSound", "is None; name the sound of a super attack");
}
}  // namespace

// Runs in two stages: the entries' types are checked on any validation, while coverage of all
// types and completeness of each entry wait for a whole-game one. It adds errors and changes
// nothing in the storage.
void SkinsStorage::Validate(ContentErrors& errors) {
  for (size_t i = 0; i < heroes.size(); ++i) {
    const std::string at = "heroes[" + std::to_string(i) + "]";
    if (heroes[i].heroType == HeroType::None) {
      errors.Add(at + ".heroType", "is None, which is never looked up nor drawn; give the entry a hero type or remove it");
      // Skips the repeat check, so several None entries are not also reported as repeats of each
      // other.
      continue;
    }
    for (size_t j = 0; j < i; ++j)
      if (heroes[j].heroType == heroes[i].heroType) {
        errors.Add(at + ".heroType", std::string("repeats ") + HeroName(heroes[i].heroType) + " of heroes[" +
                                         std::to_string(j) + "]; lookups use the first and the mutagen draw counts "
                                         "both; remove one");
        // One error per repeated entry, naming the earliest match: a type at 0, 1 and 2 gives
        // errors for 1 and 2, both pointing at heroes[0].
        break;
      }
  }
  if (!errors.wholeGame()) return;
  // Walks the numeric values from Nulk to Jager inclusive, so a type outside that span is not
  // asked for.
  for (int t = static_cast<int>(HeroType::Nulk); t <= static_cast<int>(HeroType::Jager); ++t) {
    const auto type = static_cast<HeroType>(t);
    if (!GetHeroByType(type))
      errors.Add("heroes", std::string("has no entry for ") + HeroName(type) +
                               "; every hero type can be owned and shown, so add one");
  }
  for (size_t i = 0; i < heroes.size(); ++i) {
    // Comparing addresses keeps only the entry that lookups return; a later repeat was reported
    // above and would add errors about an entry to be removed.
    if (heroes[i].heroType == HeroType::None || GetHeroByType(heroes[i].heroType) != &heroes[i]) continue;
    CheckComplete(heroes[i], "heroes[" + std::to_string(i) + "]", true, errors);
    // Has no break, so a name shared with two earlier entries is reported against both. Empty
    // names are left to CheckComplete.
    for (size_t j = 0; j < i; ++j)
      if (!heroes[i].heroName.empty() && heroes[j].heroName == heroes[i].heroName)
        errors.Add("heroes[" + std::to_string(i) + "].heroName",
                   "\"" + heroes[i].heroName + "\" is also the name of heroes[" + std::to_string(j) +
                       "]; give each hero its own");
  }
  // Held outside heroes, so the loops above do not reach it.
  CheckComplete(zeroHero, "zeroHero", false, errors);
}
