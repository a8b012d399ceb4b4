// A walking capsule moved by sweeps, not by forces: collide and slide, slope limit, step offset, skin
// width, keeping to the ground and its own gravity. Its capsule also touches triggers.
#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/physics/Collider.h"

enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) { return CollisionFlags(uint8_t(a) | uint8_t(b)); }
inline CollisionFlags operator&(CollisionFlags a, CollisionFlags b) { return CollisionFlags(uint8_t(a) & uint8_t(b)); }
inline bool Has(CollisionFlags f, CollisionFlags bit) { return (uint8_t(f) & uint8_t(bit)) != 0; }

// What a move leaves behind for the next one; a copy starts afresh.
struct ControllerRuntime {
  ControllerRuntime() = default;
  ControllerRuntime(const ControllerRuntime&) {}
  ControllerRuntime& operator=(const ControllerRuntime&) { return *this; }
  bool grounded = false;
  glm::vec3 groundNormal{0.f, 1.f, 0.f};
  float verticalSpeed = 0.f;  // from gravity while airborne; zero on the ground
  glm::vec3 velocity{0.f};
  CollisionFlags flags = CollisionFlags::None;
  int64_t gravityFrame = -1;  // the frame whose gravity was already added
};

class CharacterController : public Collider {
  GAME_COMPONENT(CharacterController)

 public:
  float radius = 0.5f;
  float height = 2.f;       // end to end, caps included; the capsule stays upright
  float slopeLimit = 45.f;  // degrees: steeper ground is a wall
  float stepOffset = 0.3f;  // ledges up to this height are stepped onto
  float skinWidth = 0.08f;  // gap kept to every surface
  float minMoveDistance = 0.f;

  // Moves by `motion` (world units) in one sweep, sliding along what it meets, stepping onto low
  // ledges and keeping to the ground. Gravity is the controller's own: while airborne it adds the
  // world's gravity once per frame to a fall speed of its own, so a caller passes only its walking
  // motion (velocity * deltaTime, y = 0) every frame and the controller falls when nothing is below.
  // Calls OnControllerColliderHit on this object's components for each collider hit, after the
  // pose is written and before Move returns. Does nothing while the controller is disabled.
  CollisionFlags Move(const glm::vec3& motion);
  // Move at `speed` units per second for this frame's deltaTime; its y is ignored. Returns isGrounded.
  bool SimpleMove(const glm::vec3& speed);

  bool isGrounded() const { return move_.grounded; }
  glm::vec3 velocity() const { return move_.velocity; }  // of the last move
  CollisionFlags collisionFlags() const { return move_.flags; }
  float verticalSpeed() const { return move_.verticalSpeed; }
  void SetVerticalSpeed(float v) { move_.verticalSpeed = v; }  // a jump, or a reset after a teleport

  ColliderShape LocalShape() const override;
  bool isController() const override { return true; }
  void Reflect(FieldVisitor& v) override;
  void OnDisable() override;

 private:
  ControllerRuntime move_;
};
