// An enemy state's question: a stateless shared asset; every comparison is strict.
#pragma once
#include "enemies/IEnemyBrain.h"
#include "platform/core/Asset.h"

class EnemyDecision : public DataAsset {
 public:
  static constexpr const char* kAssetTypeName = "EnemyDecision";
  virtual bool Decide(const IEnemyBrain& controller) const = 0;
};

// The player has come within sight.
class EnemyLookDecision final : public EnemyDecision {
 public:
  static constexpr const char* kAssetTypeName = "EnemyLookDecision";
  const char* AssetTypeName() const override { return kAssetTypeName; }
  bool Decide(const IEnemyBrain& c) const override { return c.ToPlayerDistance() < c.DetectDistance(); }
};

// The player is beyond sight.
class EnemyPatrolDecision final : public EnemyDecision {
 public:
  static constexpr const char* kAssetTypeName = "EnemyPatrolDecision";
  const char* AssetTypeName() const override { return kAssetTypeName; }
  bool Decide(const IEnemyBrain& c) const override { return c.ToPlayerDistance() > c.DetectDistance(); }
};

// The player is within attack range.
class EnemyAttackDecision final : public EnemyDecision {
 public:
  static constexpr const char* kAssetTypeName = "EnemyAttackDecision";
  const char* AssetTypeName() const override { return kAssetTypeName; }
  bool Decide(const IEnemyBrain& c) const override { return c.ToPlayerDistance() < c.SwitchToAttackDistance(); }
};

// Never answers yes.
class EnemyRelocateDecision final : public EnemyDecision {
 public:
  static constexpr const char* kAssetTypeName = "EnemyRelocateDecision";
  const char* AssetTypeName() const override { return kAssetTypeName; }
  bool Decide(const IEnemyBrain&) const override { return false; }
};
