// What OnCollisionEnter receives: the other side of a new contact between solid colliders.
#pragma once
#include <glm/glm.hpp>

class Collider;
class GameObject;
class Rigidbody;

struct Collision {
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // the other collider's object
  Rigidbody* rigidbody = nullptr;    // the other collider's body, if it has one
  // This side's velocity minus the other's as they met (taken before the step that resolved the
  // contact, so a hard hit is not hidden by the bounce that stopped it).
  glm::vec3 relativeVelocity{0.f};
  glm::vec3 point{0.f};   // where they touch, in world space
  glm::vec3 normal{0.f};  // unit, from the other collider toward this one
};
