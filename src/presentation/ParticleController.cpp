// The effect pool: ten hit effects up front, others made as a level is built or on first request, grown when
// all are busy.
#include "presentation/ParticleController.h"

#include <string>

#include "platform/core/Asset.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/ParticleObject.h"

// Keeps copies of effect prefabs and lends an idle one to each play request. Awake fills the pool
// with hit effects; while enabled, the component listens to two static events, one that tops up
// the pool for a type and one that places and plays an effect. A play request takes an idle
// instance of its type or has CreateParticle clone the first matching template. With no template
// the request is dropped, and the log says so once per type.
GAME_REGISTER_COMPONENT(ParticleController)

void ParticleController::Reflect(FieldVisitor& v) { Visit(v, "particles", particles); }

void ParticleController::Validate(ContentErrors& errors) {
  const EnumInfo* names = EnumNames<ParticleType>::Get();
  auto name = [names](ParticleType t) {
    const char* n = names->NameOf(static_cast<int>(t));
    return std::string(n ? n : "?");
  };
  uint32_t seen = 0;  // bit per type that already has a template
  for (size_t i = 0; i < particles.size(); ++i) {
    const std::string at = "particles[" + std::to_string(i) + "]";
    const GameObject* root = particles[i].Get();
    if (!root) {
      errors.Add(at, "is empty; name an effect prefab or remove the slot");
      continue;
    }
    const ParticleObject* po = root->GetComponent<ParticleObject>();
    if (!po) {
      errors.Add(at, particles[i].path + " has no ParticleObject on its root; add one naming its type and effect");
      continue;
    }
    // The slot is not skipped here: its type still counts as having a template, so the duplicate
    // and coverage checks below see it.
    if (!po->particleEffect)
      errors.Add(at, particles[i].path + ": ParticleObject.particleEffect is empty; name the effect's ParticleSystem");
    // The mask keeps the shift below the 32-bit width, beyond which it would be undefined; a type
    // numbered 33 would share bit 1 with type 1.
    const uint32_t bit = 1u << (static_cast<uint32_t>(po->Type()) & 31u);
    if (seen & bit)
      errors.Add(at, particles[i].path + " is a second template of type " + name(po->Type()) +
                         "; only the first is used, so remove one");
    seen |= bit;
  }
  if (!errors.wholeGame()) return;
  // Walks the enum by number, so the required types must lie between these two; a type added
  // outside that span is not checked.
  for (int t = static_cast<int>(ParticleType::Hit); t <= static_cast<int>(ParticleType::EnemySpown); ++t)
    if (!(seen & (1u << t)))
      errors.Add("particles", "has no template for " + name(static_cast<ParticleType>(t)) +
                                  "; the enemies and the boxes request it, so add one");
}

void ParticleController::Awake() { PrepareParticles(); }

void ParticleController::OnEnable() {
  PlayParticleAction.Add(this, &ParticleController::PlayParticle);
  PrepareParticlesAction.Add(this, &ParticleController::PrepareParticlesOfType);
}

void ParticleController::OnDisable() {
  PlayParticleAction.Remove(this, &ParticleController::PlayParticle);
  PrepareParticlesAction.Remove(this, &ParticleController::PrepareParticlesOfType);
}

void ParticleController::PrepareParticles() {
  // Leaves room for 16 instances beyond the first ten before the vector has to reallocate.
  particleObjects.reserve(kPreparedHits + 16);
  for (int i = 0; i < kPreparedHits; ++i) CreateParticle(ParticleType::Hit);
}

void ParticleController::PrepareParticlesOfType(ParticleType particleType, int count) {
  int have = 0;
  for (const Ref<ParticleObject>& r : particleObjects)
    if (const ParticleObject* p = r.Get(); p && p->Type() == particleType) ++have;
  // Makes only the shortfall: with 3 in the pool and a count of 5 it makes two, with 5 or more
  // none.
  for (; have < count; ++have)
    if (!CreateParticle(particleType)) return;  // no template: logged once, nothing to make
}

void ParticleController::PlayParticle(glm::vec3 position, ParticleType particleType) {
  ParticleObject* p = GetFreeParticle(particleType);
  if (!p) return;
  // Moved before it plays, so the effect starts at the new place and not where the instance was
  // last used.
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
    // The template was just seen to carry this component on its root, so the clone's is used
    // without a null check.
    ParticleObject* p = go->GetComponent<ParticleObject>();
    // Pooled while still idle: until Play marks it busy, another search for the type can return
    // this same instance.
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
