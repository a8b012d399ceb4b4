// An enemy state's action: a stateless shared asset run on an enemy every update of the state.
#pragma once
#include "enemies/IEnemyBrain.h"
#include "platform/core/Asset.h"

class EnemyAction : public DataAsset {
 public:
  static constexpr const char* kAssetTypeName = "EnemyAction";
  virtual void Act(IEnemyBrain& controller) const = 0;
};

// Stands still.
class EnemyPatrolAction final : public EnemyAction {
 public:
  static constexpr const char* kAssetTypeName = "EnemyPatrolAction";
  const char* AssetTypeName() const override { return kAssetTypeName; }
  void Act(IEnemyBrain&) const override {}
};

// Turns first; walks only once it faces the player within the admissible angle after this frame's turn.
class EnemyChaseAction final : public EnemyAction {
 public:
  static constexpr const char* kAssetTypeName = "EnemyChaseAction";
  const char* AssetTypeName() const override { return kAssetTypeName; }
  void Act(IEnemyBrain& c) const override {
    c.RotateToPlayer();
    if (c.ToPlayerAngle() <= c.AdmissibleAngleOfAttack()) c.MoveToPlayer();
  }
};

// Attacks when facing the player, otherwise turns toward it while the attack timer allows.
class EnemyAttackAction final : public EnemyAction {
 public:
  static constexpr const char* kAssetTypeName = "EnemyAttackAction";
  const char* AssetTypeName() const override { return kAssetTypeName; }
  void Act(IEnemyBrain& c) const override {
    if (c.ToPlayerAngle() <= c.AdmissibleAngleOfAttack()) c.Attack();
    else if (c.CanAttack()) c.RotateToPlayer();
  }
};
