// What a room offers the player character: a transform to walk to or to attack, and which of the two.
#pragma once
#include "game/GameTypes.h"
#include "platform/core/GameObject.h"

// One per room for the room's whole life, changed in place. The transform is weak: it reads empty
// once its object is destroyed.
class Target {
 public:
  Transform* GetTargetTransform() const { return targetTransform_.Get(); }
  void SetTargetTransform(Transform* t) { targetTransform_.Set(t); }
  TargetType GetTargetType() const { return targetType_; }
  void SetTargetType(TargetType t) { targetType_ = t; }

  void Set(Transform* t, TargetType type) {
    targetTransform_.Set(t);
    targetType_ = type;
  }

 private:
  Ref<Transform> targetTransform_;
  TargetType targetType_ = TargetType::None;
};
