// Box collider fields.
#include "platform/physics/BoxCollider.h"

#include "platform/core/ComponentRegistry.h"

GAME_REGISTER_COMPONENT(BoxCollider);

ColliderShape BoxCollider::LocalShape() const {
  ColliderShape s;
  s.type = ColliderShape::Type::Box;
  // Left unscaled: BulletWorld multiplies in the transform's scale when fitting, and refits once
  // this differs from the built shape.
  s.size = size;
  return s;
}

void BoxCollider::Reflect(FieldVisitor& v) {
  ReflectCommon(v);
  Visit(v, "size", size);
}
