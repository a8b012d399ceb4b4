// The enemy state machine's update and the registration of its shared assets.
#include "enemies/EnemyState.h"

#include "platform/core/ComponentRegistry.h"

GAME_REGISTER_DATA_ASSET(EnemyState)
GAME_REGISTER_DATA_ASSET(EnemyPatrolAction)
GAME_REGISTER_DATA_ASSET(EnemyChaseAction)
GAME_REGISTER_DATA_ASSET(EnemyAttackAction)
GAME_REGISTER_DATA_ASSET(EnemyLookDecision)
GAME_REGISTER_DATA_ASSET(EnemyPatrolDecision)
GAME_REGISTER_DATA_ASSET(EnemyAttackDecision)
GAME_REGISTER_DATA_ASSET(EnemyRelocateDecision)

void EnemyTransition::Reflect(FieldVisitor& v) {
  Visit(v, "decision", decision);
  Visit(v, "trueState", trueState);
  Visit(v, "falseState", falseState);
}

void EnemyState::Reflect(FieldVisitor& v) {
  Visit(v, "enemyAction", enemyAction);
  Visit(v, "transitions", transitions);
  Visit(v, "sceneGizmoColor", sceneGizmoColor);
}

void EnemyState::UpdateState(IEnemyBrain& controller) const {
  DoActions(controller);
  CheckTransitions(controller);
}

void EnemyState::DoActions(IEnemyBrain& controller) const {
  for (const auto& a : enemyAction)
    if (const EnemyAction* act = a.Get()) act->Act(controller);
}

void EnemyState::CheckTransitions(IEnemyBrain& controller) const {
  for (const EnemyTransition& t : transitions) {
    const EnemyDecision* d = t.decision.Get();
    // Loading rejects a transition without a decision; a missing one here answers false rather than crash.
    const bool yes = d ? d->Decide(controller) : false;
    controller.TransitionToState(yes ? t.trueState.Get() : t.falseState.Get());
  }
}
