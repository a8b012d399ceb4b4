// Playing a pooled effect and its busy period.
#include "presentation/ParticleObject.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/routine/RoutineRunner.h"

GAME_REGISTER_COMPONENT(ParticleObject)

void ParticleObject::Reflect(FieldVisitor& v) {
  Visit(v, "particleType", particleType);
  Visit(v, "particleEffect", particleEffect);
}

void ParticleObject::Play() {
  ParticleSystem* effect = particleEffect.Get();
  if (effect) effect->Play();
  // The routine's body runs up to its wait inside Start, so the instance is busy before Play returns.
  StartRoutine(WaitToDeadParticle(effect ? effect->duration() : 0.f), this);
}

Routine ParticleObject::WaitToDeadParticle(float duration) {
  isBusy_ = true;
  co_await RealSeconds(duration);
  isBusy_ = false;
}
