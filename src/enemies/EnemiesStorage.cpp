// The enemy catalogue.
#include "enemies/EnemiesStorage.h"

#include <string>

#include "platform/core/ComponentRegistry.h"

// Looks up enemy records by linear scan and validates the list through that same lookup, so both
// agree on which duplicate counts.
GAME_REGISTER_DATA_ASSET(EnemiesStorage)

const EnemyUnit* EnemiesStorage::GetConcreteEnemy(EnemyType enemyType) const {
  // The result points into enemyUnits, so changing the vector can leave a held pointer dangling.
  for (const EnemyUnit& u : enemyUnits)
    if (u.enemyType == enemyType) return &u;
  return nullptr;
}

void EnemiesStorage::Validate(ContentErrors& errors) {
  const EnumInfo* names = EnumNames<EnemyType>::Get();
  auto name = [names](EnemyType t) {
    const char* n = names->NameOf(static_cast<int>(t));
    return std::string(n ? n : "?");
  };
  for (size_t i = 0; i < enemyUnits.size(); ++i) {
    const std::string at = "enemyUnits[" + std::to_string(i) + "].enemyType";
    const EnemyType t = enemyUnits[i].enemyType;
    if (t == EnemyType::None) {
      errors.Add(at, "is None, which no enemy looks up; give the record a kind or remove it");
      continue;
    }
    // An earlier record of the same type makes the lookup return another address: with one kind at
    // 0 and 2, only 2 is reported.
    if (GetConcreteEnemy(t) != &enemyUnits[i])
      errors.Add(at, "repeats " + name(t) + "; enemies use the first record of a kind, so remove one");
  }
  if (!errors.wholeGame()) return;
  // Steps through the integers of this span, so a kind numbered outside it goes unchecked.
  for (int t = static_cast<int>(EnemyType::CloseCombatOne); t <= static_cast<int>(EnemyType::Brander); ++t)
    if (!GetConcreteEnemy(static_cast<EnemyType>(t)))
      errors.Add("enemyUnits", "has no record for " + name(static_cast<EnemyType>(t)) +
                                   "; an enemy of that kind would never wake, so add one");
}
