// A box collider: an oriented box of `size` around `center`, scaled with its transform.
#pragma once
#include "platform/physics/Collider.h"

class BoxCollider : public Collider {
  GAME_COMPONENT(BoxCollider)

 public:
  glm::vec3 size{1.f};

  ColliderShape LocalShape() const override;
  void Reflect(FieldVisitor& v) override;
};
