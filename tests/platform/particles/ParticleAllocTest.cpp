// Heap allocations of effects in play, counted by replacing operator new for this test binary: an effect
// made from a template holds its whole buffer before it is first shown, so its first burst allocates nothing.
#include <gtest/gtest.h>

#include "../../../bench/AllocCounter.h"
#include "platform/app/World.h"
#include "platform/particles/ParticleSimulator.h"
#include "platform/particles/ParticleSystem.h"

namespace {
constexpr float kFrame = 1.f / 60.f;

// A two-system effect as a template (nodes owned here; a node does not own its children): a burst of
// sparks with a child burst of smoke.
struct EffectTemplate {
  std::unique_ptr<GameObject> root = GameObject::CreateDetached("Celebration");
  std::unique_ptr<GameObject> smoke = GameObject::CreateDetached("Smoke");
  EffectTemplate() {
    smoke->transform().SetParent(&root->transform(), false);
    Setup(root->AddComponent<ParticleSystem>(), 80, 60);
    Setup(smoke->AddComponent<ParticleSystem>(), 40, 40);
  }
  static void Setup(ParticleSystem* s, int max, int burst) {
    s->playOnAwake = false;
    s->looping = false;
    s->rateOverTime = 0.f;
    s->maxParticles = max;
    s->startLifetime = {0.5f, 1.f};
    ParticleBurst b;
    b.count = burst;
    s->bursts = {b};
  }
};
}  // namespace

TEST(ParticleAllocations, AnEffectMadeInactiveHoldsItsBufferAndItsFirstBurstAllocatesNothing) {
  World world;
  world.AddService(std::make_unique<ParticleSimulator>());
  GameObject* holder = world.scene().CreateGameObject("Holder");
  holder->SetActive(false);
  EffectTemplate prefab;
  GameObject* fx = world.scene().Instantiate(*prefab.root, &holder->transform());
  ParticleSystem* sparks = fx->GetComponent<ParticleSystem>();
  ParticleSystem* smoke = fx->transform().children()[0]->gameObject().GetComponent<ParticleSystem>();
  EXPECT_EQ(sparks->capacity(), 80u) << "sized when made, before it ever woke";
  EXPECT_EQ(smoke->capacity(), 40u);
  const Particle* buffer = sparks->particles();
  // The scene's own lists (objects waking, components to start) reach their size on a first activation;
  // one of another copy, shown and hidden, takes that out of the count.
  GameObject* other = world.scene().CreateGameObject("Other");
  world.scene().Instantiate(*prefab.root, &other->transform());
  world.Step(kFrame);
  other->SetActive(false);
  world.Step(kFrame);

  // Shown and played for the first time, as the upgrade celebration is, then simulated to the end.
  const uint64_t before = AllocCounter::Allocations();
  holder->SetActive(true);
  sparks->Play();
  world.Step(kFrame);
  const size_t sparksAlive = sparks->aliveCount(), smokeAlive = smoke->aliveCount();
  world.Advance(1.2f, kFrame);
  const uint64_t allocations = AllocCounter::Allocations() - before;

  EXPECT_EQ(sparksAlive, 60u);
  EXPECT_EQ(smokeAlive, 40u) << "the child system played with the root";
  EXPECT_EQ(sparks->aliveCount(), 0u);
  EXPECT_EQ(sparks->particles(), buffer) << "the same buffer throughout";
  EXPECT_EQ(allocations, 0u) << "activating, playing and simulating an effect for the first time";
}
