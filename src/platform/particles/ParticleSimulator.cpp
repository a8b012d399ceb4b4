// The per-frame particle pass: scaled time, or real time for systems that ask for it.
#include "platform/particles/ParticleSimulator.h"

#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"

void ParticleSimulator::OnLateFrame() {
  const std::vector<ParticleSystem*>& all = ParticleSystem::Active();
  for (size_t i = 0; i < all.size(); ++i)
    all[i]->Simulate(all[i]->useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
}
