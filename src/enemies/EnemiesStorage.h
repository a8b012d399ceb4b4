// The enemy catalogue: one EnemyUnit per kind, looked up by type.
#pragma once
#include <vector>

#include "enemies/EnemyUnit.h"
#include "platform/core/Asset.h"

class EnemiesStorage : public DataAsset {
  GAME_DATA_ASSET(EnemiesStorage)

 public:
  std::vector<EnemyUnit> enemyUnits;

  // The first record of that type in list order, or null.
  const EnemyUnit* GetConcreteEnemy(EnemyType enemyType) const;

  void Reflect(FieldVisitor& v) override { Visit(v, "enemyUnits", enemyUnits); }
};
