// Pooled one-shot particle effects at world positions, requested through PlayParticleAction.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "game/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

class ParticleObject;

class ParticleController : public Component {
  GAME_COMPONENT(ParticleController)

 public:
  static inline Event<glm::vec3, ParticleType> PlayParticleAction{"ParticleController.PlayParticleAction"};
};
