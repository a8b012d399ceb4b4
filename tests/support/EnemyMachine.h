// The enemies' state machine as the content lays it out, built in code: idle -(sees the player)-> chase
// -(in range)-> attack -(out of range)-> chase -(out of sight)-> idle; remain is the "stay" target.
// These are assets: the machine must outlive every enemy whose states point into it.
#pragma once
#include <vector>

#include "enemies/EnemyAction.h"
#include "enemies/EnemyDecision.h"
#include "enemies/EnemyState.h"

struct EnemyMachine {
  EnemyPatrolAction patrolAct;
  EnemyChaseAction chaseAct;
  EnemyAttackAction attackAct;
  EnemyLookDecision look;
  EnemyPatrolDecision beyondSight;
  EnemyAttackDecision inRange;
  EnemyState idle, chase, attack, remain;

  EnemyMachine() {
    Build(idle, &patrolAct, {{&look, &chase, &remain}});
    Build(chase, &chaseAct, {{&inRange, &attack, &remain}, {&beyondSight, &idle, &remain}});
    Build(attack, &attackAct, {{&inRange, &remain, &chase}});
  }
  // States point at each other and at the actions above: a copy would point into the original.
  EnemyMachine(const EnemyMachine&) = delete;
  EnemyMachine& operator=(const EnemyMachine&) = delete;

  struct TransitionPlan {
    EnemyDecision* decision;
    EnemyState* yes;
    EnemyState* no;
  };
  // One action and its transitions, in the order they are tried.
  static void Build(EnemyState& s, EnemyAction* action, std::vector<TransitionPlan> transitions) {
    s.enemyAction.resize(1);
    s.enemyAction[0].Set(action);
    for (const TransitionPlan& t : transitions) {
      EnemyTransition tr;
      tr.decision.Set(t.decision);
      tr.trueState.Set(t.yes);
      tr.falseState.Set(t.no);
      s.transitions.push_back(tr);
    }
  }
};
