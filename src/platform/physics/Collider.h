// Base of every collider: a shape around the object's transform, a trigger flag and a query layer.
#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

class PhysicsWorld;
class Rigidbody;
struct PhysicsBody;

// A collider's shape in its transform's space, before the transform's scale is applied.
struct ColliderShape {
  enum class Type { Box, Sphere, Capsule };
  Type type = Type::Box;
  glm::vec3 size{1.f};  // box: full side lengths
  float radius = 0.5f;  // sphere, capsule
  float height = 2.f;   // capsule: end to end, caps included
  int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
  bool operator==(const ColliderShape&) const = default;
};

// Engine state of a collider that a copy (Instantiate) must not take over: a copy is a new collider
// with its own place in the creation order, which is what contact delivery sorts by.
struct ColliderRuntime {
  ColliderRuntime();
  ColliderRuntime(const ColliderRuntime&) : ColliderRuntime() {}
  ColliderRuntime& operator=(const ColliderRuntime&) { return *this; }
  PhysicsWorld* world = nullptr;  // the world this collider joined when enabled
  PhysicsBody* body = nullptr;    // its Bullet object there
  // While disabled: the body kept by the world it last left, taken up again on its next enable.
  PhysicsWorld* keptWorld = nullptr;
  PhysicsBody* kept = nullptr;
  uint64_t serial = 0;            // creation order, unique in the process
  uint32_t loggedProblems = 0;    // bad-data lines already written, so each is written once
};

class Collider : public Component {
 public:
  // Abstract: Ref<Collider> fields accept any of the concrete colliders.
  static constexpr const char* kTypeName = "Collider";
  ~Collider() override;

  bool isTrigger = false;
  glm::vec3 center{0.f};
  int layer = 0;  // 0..31, for the query layer masks

  // Options of a trigger that strikes, set by the component that moves it (not serialized).
  // sweepPath: each step it touches everything along the way it travelled since the previous step, not
  // only what it overlaps where it ends, so a volume that moves farther in a frame than its own size
  // still meets what lies between. enterOnce: within one pass it enters each other collider once and
  // reports no exits, so a collider it pushes out and catches again is not entered twice. A pass
  // begins when the collider is enabled, and at RestartPass.
  bool sweepPath = false;
  bool enterOnce = false;
  // Begins a new pass where the collider stands now: what it touched may be entered again, and its swept
  // path starts here instead of where it stood at the last step (a volume snapped back to a new start).
  void RestartPass();

  virtual ColliderShape LocalShape() const = 0;
  // A character controller moves by its own sweeps and is never a trigger.
  virtual bool isController() const { return false; }

  // The Rigidbody that moves this collider, while one is attached.
  Rigidbody* attachedRigidbody() const;
  uint64_t creationOrder() const { return runtime_.serial; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void ReflectCommon(FieldVisitor& v);  // isTrigger, center, layer

 private:
  friend class PhysicsWorld;
  friend class BulletWorld;
  friend class CharacterController;
  friend class Rigidbody;
  ColliderRuntime runtime_;
};
