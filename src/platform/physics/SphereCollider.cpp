// Sphere collider fields.
#include "platform/physics/SphereCollider.h"

#include "platform/core/ComponentRegistry.h"

// Describes the sphere to the collider code through its local, unscaled radius, and exposes that
// radius with a lower bound of zero.
GAME_REGISTER_COMPONENT(SphereCollider);

ColliderShape SphereCollider::LocalShape() const {
  ColliderShape s;
  s.type = ColliderShape::Type::Sphere;
  s.radius = radius;
  return s;
}

void SphereCollider::Reflect(FieldVisitor& v) {
  ReflectCommon(v);
  Visit(v, "radius", radius, AtLeast(0));
}
