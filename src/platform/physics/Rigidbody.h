// A rigid body: moves the first solid collider on its object under gravity and contacts (dynamic), or
// makes it follow the transform and push dynamic bodies (kinematic).
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"

struct PhysicsBody;

enum class RigidbodyInterpolation { None, Interpolate };
GAME_ENUM_NAMES(RigidbodyInterpolation, None, Interpolate);

// Bits of Rigidbody::constraints.
namespace RigidbodyConstraints {
constexpr int None = 0;
constexpr int FreezePositionX = 2, FreezePositionY = 4, FreezePositionZ = 8;
constexpr int FreezeRotationX = 16, FreezeRotationY = 32, FreezeRotationZ = 64;
constexpr int FreezePosition = 14, FreezeRotation = 112, FreezeAll = 126;
}  // namespace RigidbodyConstraints

// Engine state a copy must not take over.
struct RigidbodyRuntime {
  RigidbodyRuntime() = default;
  RigidbodyRuntime(const RigidbodyRuntime&) {}
  RigidbodyRuntime& operator=(const RigidbodyRuntime&) { return *this; }
  PhysicsBody* body = nullptr;  // the collider's body while this drives it
  glm::vec3 velocity{0.f};      // held while no body is attached, applied when one is
  glm::vec3 angularVelocity{0.f};
  uint32_t loggedProblems = 0;
  bool enabledInScene = false;  // between OnEnable and OnDisable: only then may it drive a collider
};

class Rigidbody : public Component {
  GAME_COMPONENT(Rigidbody)

 public:
  float mass = 1.f;
  float drag = 0.f;         // fraction of the speed lost per second, as the editor's drag
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  int constraints = RigidbodyConstraints::None;
  // Interpolate: the transform shows the pose between the last two fixed steps, so a body stepped at
  // 50 Hz moves smoothly in frames of another rate.
  RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;

  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);  // a non-finite value is rejected with a log line
  glm::vec3 angularVelocity() const;     // radians per second
  void SetAngularVelocity(const glm::vec3& w);
  bool IsSleeping() const;
  void WakeUp();
  // The body's own pose (the transform may show an interpolated one).
  glm::vec3 position() const;

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class BulletWorld;
  friend class PhysicsWorld;
  RigidbodyRuntime runtime_;
};
