// What OnControllerColliderHit receives: one collider a CharacterController's move ran into.
#pragma once
#include <glm/glm.hpp>

class CharacterController;
class Collider;
class GameObject;
class Rigidbody;

struct ControllerHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;  // the hit collider's object
  glm::vec3 point{0.f};              // contact point, world space
  glm::vec3 normal{0.f};             // unit, from the hit surface toward the controller
  // Unit direction of the part of the move that hit: the walking part for walls and boxes walked
  // into, straight down for the ground met by falling or by keeping to it.
  glm::vec3 moveDirection{0.f};
  float moveLength = 0.f;  // how far that part of the move went before the hit

  Rigidbody* rigidbody() const;  // the hit collider's attached body, or null
};
