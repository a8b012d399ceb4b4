// A capsule collider along one local axis: `height` end to end (caps included) and `radius`.
#pragma once
#include "platform/physics/Collider.h"

class CapsuleCollider : public Collider {
  GAME_COMPONENT(CapsuleCollider)

 public:
  float radius = 0.5f;
  float height = 2.f;
  int direction = 1;  // 0 x, 1 y, 2 z

  ColliderShape LocalShape() const override;
  void Reflect(FieldVisitor& v) override;
};
