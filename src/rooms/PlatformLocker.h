// Trigger of the lock point inside the room: shuts the entrance and starts the battle; fires once, then switches itself off.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class PlatformController;

class PlatformLocker : public Component {
  GAME_COMPONENT(PlatformLocker)

 public:
  Ref<Transform> activatorIcon;
  // The room this trigger belongs to: the first room component on this object or its ancestors.
  Ref<PlatformController> platformController;
  // Fixed, not editable: the icon bounces on its parent's origin and turns once about the vertical.
  glm::vec3 jumpVector{0.f, 0.f, 0.f};
  glm::vec3 rotateVector{0.f, 360.f, 0.f};

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;
};
