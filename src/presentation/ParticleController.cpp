// The effect pool: ten hit effects up front, other types made on first request, grown when all are busy.
#include "presentation/ParticleController.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "presentation/ParticleObject.h"

GAME_REGISTER_COMPONENT(ParticleController)

void ParticleController::Reflect(FieldVisitor& v) { Visit(v, "particles", particles); }

void ParticleController::Awake() { PrepareParticles(); }

void ParticleController::OnEnable() { PlayParticleAction.Add(this, &ParticleController::PlayParticle); }

void ParticleController::OnDisable() { PlayParticleAction.Remove(this, &ParticleController::PlayParticle); }

void ParticleController::PrepareParticles() {
  particleObjects.reserve(kPreparedHits + 16);
  for (int i = 0; i < kPreparedHits; ++i) CreateParticle(ParticleType::Hit);
}

void ParticleController::PlayParticle(glm::vec3 position, ParticleType particleType) {
  ParticleObject* p = GetFreeParticle(particleType);
  if (!p) return;
  p->transform().SetPosition(position);
  p->Play();
}

ParticleObject* ParticleController::GetFreeParticle(ParticleType particleType) {
  for (const Ref<ParticleObject>& r : particleObjects)
    if (ParticleObject* p = r.Get(); p && p->Type() == particleType && !p->IsBusy()) return p;
  return CreateParticle(particleType);
}

ParticleObject* ParticleController::CreateParticle(ParticleType particleType) {
  for (const PrefabRef& t : particles) {
    GameObject* root = t.Get();
    const ParticleObject* tp = root ? root->GetComponent<ParticleObject>() : nullptr;
    if (!tp || tp->Type() != particleType) continue;
    GameObject* go = Scene::Current()->Instantiate(*root, &transform());
    ParticleObject* p = go->GetComponent<ParticleObject>();
    particleObjects.emplace_back(p);
    return p;
  }
  const uint32_t bit = 1u << (static_cast<uint32_t>(particleType) & 31u);
  if (!(loggedMissing_ & bit)) {
    loggedMissing_ |= bit;
    const EnumInfo* names = EnumNames<ParticleType>::Get();
    const char* name = names->NameOf(static_cast<int>(particleType));
    Log::Write("PARTICLES: ParticleController on \"%s\" has no template of type %s; the effect is skipped. Add one "
               "to particles",
               gameObject().name.c_str(), name ? name : "?");
  }
  return nullptr;
}
