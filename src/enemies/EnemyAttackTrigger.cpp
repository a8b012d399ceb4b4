// An enemy attack volume's contacts.
#include "enemies/EnemyAttackTrigger.h"

#include "enemies/EnemyController.h"
#include "game/GameTypes.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "player/PlayerController.h"

// Turns an attack volume's contacts into damage to the player or the end of a shot, both through
// the owning enemy; without one, contacts do nothing.
GAME_REGISTER_COMPONENT(EnemyAttackTrigger)

void EnemyAttackTrigger::Reflect(FieldVisitor& v) { Visit(v, "enemyController", enemyController); }

void EnemyAttackTrigger::Awake() {
  if (!enemyController) enemyController.Set(gameObject().GetComponentInParent<EnemyController>());
}

void EnemyAttackTrigger::OnTriggerEnter(Collider& other) {
  EnemyController* enemy = enemyController.Get();
  if (!enemy) return;
  const GameObject& go = other.gameObject();
  if (go.CompareTag(Tags::Player)) {
    const EnemyUnit* unit = enemy->ConcreteEnemy();
    // An enemy without a catalogue record deals no damage.
    if (unit && PlayerController::DamageToPlayer.HasHandlers()) PlayerController::DamageToPlayer.Raise(unit->attackPower);
  }
  // Close volumes get here too, but RestoreAttackTrigger returns at once unless the enemy is a
  // distance attacker.
  if (go.CompareTag(Tags::Wall) || go.CompareTag(Tags::Door)) enemy->RestoreAttackTrigger();
}
