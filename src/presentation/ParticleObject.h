// One pooled effect: plays its particle system and reads busy for the system's duration in real time.
#pragma once
#include "game/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/routine/Routine.h"

class ParticleSystem;

class ParticleObject : public Component {
  GAME_COMPONENT(ParticleObject)

 public:
  // Settings
  ParticleType particleType = ParticleType::None;
  // Components
  Ref<ParticleSystem> particleEffect;

  ParticleType Type() const { return particleType; }
  bool IsBusy() const { return isBusy_; }

  void Play();
  // Busy at once, free again after `duration` real seconds (the game's time scale does not hold it).
  Routine WaitToDeadParticle(float duration);

  void Reflect(FieldVisitor& v) override;

 private:
  bool isBusy_ = false;
};
