// Capsule collider fields.
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/ComponentRegistry.h"

// Registers a capsule collider that hands its radius, height and axis to the physics side as a
// ColliderShape and reflects them after the shared collider fields.
GAME_REGISTER_COMPONENT(CapsuleCollider);

ColliderShape CapsuleCollider::LocalShape() const {
  ColliderShape s;
  s.type = ColliderShape::Type::Capsule;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

void CapsuleCollider::Reflect(FieldVisitor& v) {
  ReflectCommon(v);
  Visit(v, "radius", radius, AtLeast(0));
  Visit(v, "height", height, AtLeast(0));
  Visit(v, "direction", direction, Range(0, 2));
}
