// One enemy kind's numbers, a record inside the enemy catalogue.
#pragma once
#include "game/GameTypes.h"
#include "platform/core/FieldVisitor.h"

// Plain tuning record for one enemy kind: defaults first, read-only getters for the rest of the
// game, and a Reflect that offers each field to a visitor under a fixed key, the numeric ones with
// a range. The record holds no logic and checks nothing itself.
enum class EnemyType : int32_t {
  None = 0,
  CloseCombatOne = 1,
  CloseCombatTwo = 2,
  DistanceCombatOne = 3,
  DistanceCombatTwo = 4,
  // The CloseCombat kinds are 1, 2 and 5, so a range test on the integer cannot separate them from
  // the DistanceCombat kinds.
  CloseCombatThird = 5,
  Brander = 6,
};
GAME_ENUM_NAMES(EnemyType, None, CloseCombatOne, CloseCombatTwo, DistanceCombatOne, DistanceCombatTwo,
                CloseCombatThird, Brander);

struct EnemyUnit {
  // Enemy parameters
  EnemyType enemyType = EnemyType::None;
  // Enemy HP Settings
  int enemyHP = 100;
  // Enemy Move Settings
  float enemySpeed = 10.f;        // units per second
  // At 10 a half turn takes about 0.31 s.
  float enemyRotateSpeed = 10.f;  // radians per second
  float detectDistance = 20.f;
  // Attack Settings
  float attackDuration = 1.f;
  float attackRadius = 7.f;
  float dellayToStartAttack = 0.1f;
  float attackDistance = 2.f;
  // The default lies above attackDistance (3 against 2), but both share the range 2 to 20 and are
  // set independently.
  float switchToAttackDistance = 3.f;
  float attackSpeed = 0.5f;
  int attackPower = 1;
  // Sounds Settings
  SoundType enemyAttackSound = SoundType::None;

  EnemyType GetEnemyType() const { return enemyType; }
  int GetEnemyHP() const { return enemyHP; }
  float GetEnemySpeed() const { return enemySpeed; }
  float GetEnemyRotateSpeed() const { return enemyRotateSpeed; }
  float GetDetectDistance() const { return detectDistance; }
  float GetAttackDuration() const { return attackDuration; }
  float GetAttackRadius() const { return attackRadius; }
  float GetDellayToStartAttack() const { return dellayToStartAttack; }
  float GetAttackDistance() const { return attackDistance; }
  float SwitchToAttackDistance() const { return switchToAttackDistance; }
  float GetAttackSpeed() const { return attackSpeed; }
  int GetAttackPower() const { return attackPower; }
  SoundType GetAttackSound() const { return enemyAttackSound; }

  // The keys are the names used in the data, so "dellayToStartAttack" must keep its spelling for
  // existing records to match. Each numeric default lies inside its range; attackDistance, at 2,
  // sits on the lower bound.
  void Reflect(FieldVisitor& v) {
    Visit(v, "enemyType", enemyType);
    Visit(v, "enemyHP", enemyHP, Range(10, 1500));
    Visit(v, "enemySpeed", enemySpeed, Range(2, 20));
    Visit(v, "enemyRotateSpeed", enemyRotateSpeed, Range(2, 20));
    Visit(v, "detectDistance", detectDistance, Range(15, 100));
    Visit(v, "attackDuration", attackDuration, Range(0.1, 20));
    Visit(v, "attackRadius", attackRadius, Range(2, 10));
    Visit(v, "dellayToStartAttack", dellayToStartAttack, Range(0.1, 2));
    Visit(v, "attackDistance", attackDistance, Range(2, 20));
    Visit(v, "switchToAttackDistance", switchToAttackDistance, Range(2, 20));
    Visit(v, "attackSpeed", attackSpeed, Range(0.1, 2));
    Visit(v, "attackPower", attackPower, Range(1, 100));
    Visit(v, "enemyAttackSound", enemyAttackSound);
  }
};
