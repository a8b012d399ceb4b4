// Rigid body fields and the velocity interface over its Bullet body.
#include "platform/physics/Rigidbody.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsWorld.h"

// Bridges the component's fields and its Bullet body. Enabling hands the component to the current
// physics world, and disabling detaches it from the world that holds its body. Between the two,
// getters and setters use the live Bullet body when there is a dynamic one, and otherwise fall
// back to values held in runtime_.
GAME_REGISTER_COMPONENT(Rigidbody);

namespace {
// Yields null for no body and for a kinematic one, so callers need a single test before touching
// Bullet's velocities.
btRigidBody* DynamicBody(PhysicsBody* b) {
  return (b && b->kind == BodyKind::Dynamic) ? btRigidBody::upcast(b->object) : nullptr;
}
}  // namespace

void Rigidbody::Reflect(FieldVisitor& v) {
  Visit(v, "mass", mass, AtLeast(0));
  Visit(v, "drag", drag, AtLeast(0));
  Visit(v, "angularDrag", angularDrag, AtLeast(0));
  Visit(v, "useGravity", useGravity);
  Visit(v, "isKinematic", isKinematic);
  Visit(v, "constraints", constraints, Range(0, RigidbodyConstraints::FreezeAll));
  Visit(v, "interpolation", interpolation);
}

void Rigidbody::OnEnable() {
  runtime_.enabledInScene = true;
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->Attach(*this);
}

void Rigidbody::OnDisable() {
  runtime_.enabledInScene = false;
  // Goes through the body's own collider to its world, which need not be PhysicsWorld::Current()
  // by now; without a body there is nothing to detach.
  if (runtime_.body) runtime_.body->collider->runtime_.world->Detach(*this);
}

glm::vec3 Rigidbody::velocity() const {
  if (btRigidBody* b = DynamicBody(runtime_.body)) return ToGlm(b->getLinearVelocity());
  if (runtime_.body) return runtime_.body->stepVelocity;  // kinematic: as it was moved
  return runtime_.velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (!Math::IsFinite(v)) {
    // Linear and angular velocity share this bit, so one bad value in either silences later log
    // lines for both.
    if (!(runtime_.loggedProblems & Problem::Velocity))
      Log::Write("PHYSICS: Rigidbody on '%s' was given a non-finite velocity; it keeps its velocity",
                 gameObject().name.c_str());
    runtime_.loggedProblems |= Problem::Velocity;
    return;
  }
  runtime_.velocity = v;
  if (btRigidBody* b = DynamicBody(runtime_.body)) {
    // With X frozen the factor is (0,1,1), so a velocity of (3,4,0) reaches Bullet as (0,4,0),
    // while runtime_.velocity keeps the full value.
    b->setLinearVelocity(ToBt(v) * b->getLinearFactor());  // frozen axes keep no speed
    // A sleeping body is not integrated, so without waking it the new velocity would have no
    // effect.
    b->activate(true);
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  if (btRigidBody* b = DynamicBody(runtime_.body)) return ToGlm(b->getAngularVelocity());
  // Unlike velocity(), a kinematic body reports the last value set here, not one measured from its
  // movement.
  return runtime_.angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (!Math::IsFinite(w)) {
    if (!(runtime_.loggedProblems & Problem::Velocity))
      Log::Write("PHYSICS: Rigidbody on '%s' was given a non-finite angular velocity; it keeps its own",
                 gameObject().name.c_str());
    runtime_.loggedProblems |= Problem::Velocity;
    return;
  }
  runtime_.angularVelocity = w;
  if (btRigidBody* b = DynamicBody(runtime_.body)) {
    b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
    b->activate(true);
  }
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* b = DynamicBody(runtime_.body);
  return b && !b->isActive();
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = DynamicBody(runtime_.body)) b->activate(true);
}

glm::vec3 Rigidbody::position() const { return runtime_.body ? runtime_.body->origin : transform().position(); }
