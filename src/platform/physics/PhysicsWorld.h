// The physics service: a Bullet world that colliders, rigid bodies and character controllers join
// while enabled. Each fixed step it moves colliders to their transforms, steps the bodies, writes
// them back, then delivers the trigger and collision contacts that began or ended in that step.
//
// Delivery: OnTriggerEnter / OnTriggerExit (a pair with a trigger) and OnCollisionEnter (two solids,
// one of them a dynamic body) go to the components of both objects, pair by pair in the creation
// order of their colliders, the older collider's object first. Before every single call both
// colliders and the receiving component must still be enabled and active, so a handler that
// switches something off silences it for the rest of the delivery. A collider that is disabled
// while touching gets no exit; enabled again, it enters anew. A trigger with sweepPath touches what its
// way since the last step crossed, and when it is switched off, what the stretch no step saw crossed is
// told to the other side after the next step; one with enterOnce enters each collider once per pass
// (see Collider). A trigger touches every other
// collider, static ones included; solids without a dynamic body report nothing to each other.
// Bodies are built at the next step, query or move after they are enabled, so fields set right
// after AddComponent count.
#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/FrameLoop.h"
#include "platform/physics/Physics.h"

class BulletWorld;
class Collider;
class GameObject;
class Rigidbody;

class PhysicsWorld : public FrameService {
 public:
  PhysicsWorld();  // becomes Current() and takes in the colliders already enabled in Scene::Current()
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  static PhysicsWorld* Current();

  glm::vec3 gravity() const { return gravity_; }
  void SetGravity(const glm::vec3& g);

  // Frame-loop phases. OnFixedStep may also be called directly to step a world without a loop.
  void OnInput(float dt) override;
  void OnFixedStep(float fixedDt) override;
  void OnLateFrame() override;

  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hit,
               const QueryFilter& filter) const;
  bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                  RaycastHit* hit, const QueryFilter& filter) const;
  int OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& results,
                    const QueryFilter& filter) const;

  size_t bodyCount() const;
  // Bodies of disabled colliders, kept for their next enable.
  size_t keptBodyCount() const;

  // For level preparation: builds now the bodies of every collider below root, those on inactive objects
  // too (kept as a disabled collider's body is, so that its first enable in play allocates nothing; a
  // collider that a Rigidbody will move is left to its enable), and files the bodies that rest in the
  // broadphase's tree of resting proxies, work Bullet would otherwise do, allocating, over the next steps.
  void Prepare(GameObject& root);

  // Called by the components as they are enabled and disabled. A disabled collider's body is kept
  // for its next enable, until the collider is destroyed (Forget).
  void Add(Collider& c);
  // keepBody false: the collider is being destroyed, its body goes with it.
  void Remove(Collider& c, bool keepBody = true);
  void Forget(Collider& c);
  void Attach(Rigidbody& rb);
  void Detach(Rigidbody& rb);

  BulletWorld& bullet() { return *bullet_; }

 private:
  void Deliver();

  std::unique_ptr<BulletWorld> bullet_;
  glm::vec3 gravity_{0.f, -9.81f, 0.f};
  float accumulator_ = 0.f;  // mirrors the frame loop's, for the interpolation fraction
  PhysicsWorld* previous_ = nullptr;
};
