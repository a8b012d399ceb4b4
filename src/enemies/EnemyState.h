// A state of the data-driven enemy machine: actions run in order, then every transition is asked.
#pragma once
#include <vector>

#include "enemies/EnemyAction.h"
#include "enemies/EnemyDecision.h"
#include "platform/core/Asset.h"

class EnemyState;

struct EnemyTransition {
  AssetRef<EnemyDecision> decision;
  AssetRef<EnemyState> trueState;
  AssetRef<EnemyState> falseState;
  void Reflect(FieldVisitor& v);
};

class EnemyState final : public DataAsset {
  GAME_DATA_ASSET(EnemyState)

 public:
  std::vector<AssetRef<EnemyAction>> enemyAction;
  std::vector<EnemyTransition> transitions;
  Color sceneGizmoColor{0.5f, 0.5f, 0.5f, 1.f};  // for editor tools only

  // Runs the actions, then walks every transition of this state (even after the enemy's state changed),
  // so the last transition naming a state other than the remain state wins.
  void UpdateState(IEnemyBrain& controller) const;

  void Reflect(FieldVisitor& v) override;

 private:
  void DoActions(IEnemyBrain& controller) const;
  void CheckTransitions(IEnemyBrain& controller) const;
};
