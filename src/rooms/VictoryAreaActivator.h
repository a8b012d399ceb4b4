// The finish room's victory area: ends the level with a victory when the player's body enters.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class VictoryAreaActivator : public Component {
  GAME_COMPONENT(VictoryAreaActivator)

 public:
  Ref<Transform> activatorIcon;
  glm::vec3 jumpVector{0.f, 0.f, 0.f};
  glm::vec3 rotateVector{0.f, 360.f, 0.f};

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;
};
