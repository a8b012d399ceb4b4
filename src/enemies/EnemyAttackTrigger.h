// Sits on each attack volume of an enemy: hurts the player it touches and stops a projectile at walls and doors.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class EnemyController;

class EnemyAttackTrigger : public Component {
  GAME_COMPONENT(EnemyAttackTrigger)

 public:
  // The enemy owning this volume. Its EnemyController fills it in when created (the volumes are asleep
  // then and a flying projectile has left the enemy's tree); otherwise it is looked up here, once.
  Ref<EnemyController> enemyController;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  // The player is hurt and the projectile flies on; a wall or a door ends the projectile.
  void OnTriggerEnter(Collider& other) override;
};
