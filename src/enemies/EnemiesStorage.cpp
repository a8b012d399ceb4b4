// The enemy catalogue.
#include "enemies/EnemiesStorage.h"

#include "platform/core/ComponentRegistry.h"

GAME_REGISTER_DATA_ASSET(EnemiesStorage)

const EnemyUnit* EnemiesStorage::GetConcreteEnemy(EnemyType enemyType) const {
  for (const EnemyUnit& u : enemyUnits)
    if (u.enemyType == enemyType) return &u;
  return nullptr;
}
