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
  // Always: no record of type None, no type twice. For the whole game also: a record for every kind. (The
  // kinds' models and state graphs are in the enemy prefabs, checked with the rooms that place them.)
  void Validate(ContentErrors& errors) override;
};
