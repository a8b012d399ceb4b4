// Collider base: joins the current physics world while enabled and active.
#include "platform/physics/Collider.h"

#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsWorld.h"

namespace {
uint64_t gNextSerial = 1;
}

ColliderRuntime::ColliderRuntime() : serial(gNextSerial++) {}

Collider::~Collider() {
  // Normally OnDisable has already left the world; this covers a collider freed while still in it.
  // Either way the body kept for a next enable goes now.
  if (runtime_.world) runtime_.world->Remove(*this, false);
  if (runtime_.keptWorld) runtime_.keptWorld->Forget(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return runtime_.body ? runtime_.body->rigidbody : nullptr; }

void Collider::RestartPass() {
  if (runtime_.world && runtime_.body) runtime_.world->bullet().RestartPass(*runtime_.body);
}

void Collider::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->Add(*this);
}

void Collider::OnDisable() {
  if (runtime_.world) runtime_.world->Remove(*this);
}

void Collider::ReflectCommon(FieldVisitor& v) {
  Visit(v, "isTrigger", isTrigger);
  Visit(v, "center", center);
  Visit(v, "layer", layer, Range(0, 31));
}
