// Scene queries against the current physics world: rays, sphere sweeps and sphere overlaps; bodies built
// ahead of play.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

class Collider;
class GameObject;
class Rigidbody;

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  float distance = 0.f;
};

// Which colliders a query sees. Triggers are left out unless asked for.
struct QueryFilter {
  uint32_t layerMask = 0xFFFFFFFFu;   // bit n: colliders with layer n
  const char* tag = nullptr;          // only objects with this tag, when set
  bool hitTriggers = false;
  const Collider* ignore = nullptr;   // e.g. the asker's own collider
};

namespace Physics {
// False (and no hit) without a physics world.
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hit = nullptr,
             const QueryFilter& filter = {});
bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                RaycastHit* hit = nullptr, const QueryFilter& filter = {});
// Replaces `results` with the colliders overlapping the sphere, in creation order; returns their count.
int OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& results, const QueryFilter& filter = {});
// PhysicsWorld::Prepare on the current world (nothing without one): a room built at level preparation
// has its bodies, the hidden ones too, before play reaches it.
void PrepareBodies(GameObject& root);
}  // namespace Physics
