// A sphere collider of `radius` around `center`; a non-uniform scale uses its largest axis.
#pragma once
#include "platform/physics/Collider.h"

class SphereCollider : public Collider {
  GAME_COMPONENT(SphereCollider)

 public:
  float radius = 0.5f;

  ColliderShape LocalShape() const override;
  void Reflect(FieldVisitor& v) override;
};
