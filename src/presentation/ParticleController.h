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
  // Raised while a level is built by what will request effects at once (a room for its enemies, a box for
  // its own), so the pool holds them before play: making an effect in a frame of play takes the heap.
  static inline Event<ParticleType, int> PrepareParticlesAction{"ParticleController.PrepareParticlesAction"};

  // Components: effect templates, each with a ParticleObject on its root; the first of a type is used.
  std::vector<PrefabRef> particles;
  // Every instance made so far, in creation order; never shrinks.
  std::vector<Ref<ParticleObject>> particleObjects;

  void PlayParticle(glm::vec3 position, ParticleType particleType);
  // The first instance of that type that is not busy, else a new one; null when the type has no template.
  ParticleObject* GetFreeParticle(ParticleType particleType);
  ParticleObject* CreateParticle(ParticleType particleType);
  void PrepareParticles();
  // Makes instances of the type until the pool holds at least count of them (busy or not); the pool still
  // grows on demand past that.
  void PrepareParticlesOfType(ParticleType particleType, int count);

  void Reflect(FieldVisitor& v) override;
  // Always: each template is set, has a ParticleObject with its effect, and is the first of its type.
  // For the whole game also: a template for every type the enemies and the boxes request.
  void Validate(ContentErrors& errors) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static constexpr int kPreparedHits = 10;

 private:
  uint32_t loggedMissing_ = 0;  // bit per ParticleType already reported without a template
};
