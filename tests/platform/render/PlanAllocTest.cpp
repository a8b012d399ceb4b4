// Heap allocations of the frame plan, counted by replacing operator new for this test binary: an effect's
// first big burst, long after it was enabled, finds the plan's sprite list already long enough, and an
// object first drawn in play finds its mesh without building a name.
#include <gtest/gtest.h>

#include "../../../bench/AllocCounter.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSimulator.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderer.h"

TEST(PlanAllocations, NeitherAFirstBurstNorAnEffectShownInPlayGrowsAListOfThePlan) {
  Time::Reset();
  Scene scene;
  FrameLoop loop(scene);
  ParticleSimulator particles;
  NullRenderer renderer{540, 960};
  loop.AddService(&particles);
  loop.AddService(&renderer);
  GameObject* cam = scene.CreateGameObject("Camera");
  cam->tag = "MainCamera";
  cam->transform().SetPosition({0, 10, -20});
  cam->transform().LookAt({0, 0, 0});
  cam->AddComponent<Camera>();
  // A super attack: 300 sparks at once, half a second after the effect is enabled and playing.
  GameObject* fx = scene.CreateGameObject("Super");
  fx->SetActive(false);  // configured before it wakes, so its buffer is made for 300
  ParticleSystem* s = fx->AddComponent<ParticleSystem>();
  s->playOnAwake = false;
  s->looping = false;
  s->rateOverTime = 0.f;
  s->maxParticles = 300;
  s->startSpeed = {0.f, 1.f};
  s->startLifetime = {1.f, 1.f};
  ParticleBurst b;
  b.time = 0.5f;
  b.count = 300;
  s->bursts = {b};
  fx->SetActive(true);
  // A second effect made at load under a hidden holder, as the hero's super effect waits for its attack.
  std::unique_ptr<GameObject> prefab = GameObject::CreateDetached("Spark");
  ParticleSystem* t = prefab->AddComponent<ParticleSystem>();
  t->playOnAwake = true;
  t->looping = false;
  t->rateOverTime = 0.f;
  t->maxParticles = 400;
  t->startLifetime = {1.f, 1.f};
  t->bursts = {b};
  t->bursts[0].time = 0.f;
  t->bursts[0].count = 400;
  GameObject* holder = scene.CreateGameObject("Holder");
  holder->SetActive(false);
  scene.Instantiate(*prefab, &holder->transform());
  auto frame = [&] { loop.Tick(1.f / 60.f, 1.f / 60.f); };
  // The scene's own lists reach their size on a first activation: one of a small effect, shown and hidden,
  // takes that out of the count.
  std::unique_ptr<GameObject> small = GameObject::CreateDetached("Puff");
  small->AddComponent<ParticleSystem>()->maxParticles = 4;
  GameObject* other = scene.CreateGameObject("Other");
  other->SetActive(false);
  scene.Instantiate(*small, &other->transform());
  frame();
  other->SetActive(true);
  frame();
  other->SetActive(false);
  frame();  // hidden: its sparks are gone
  s->Play();
  for (int i = 0; i < 5; ++i) frame();
  ASSERT_EQ(renderer.lastPlan().billboards.size(), 0u);

  const uint64_t before = AllocCounter::Allocations();
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_EQ(renderer.lastPlan().billboards.size(), 300u) << "the burst is in view";
  holder->SetActive(true);  // shown for the first time: it plays on awake
  frame();
  const uint64_t allocations = AllocCounter::Allocations() - before;
  EXPECT_EQ(renderer.lastPlan().billboards.size(), 700u);
  EXPECT_EQ(renderer.lastPlan().billboardDraws.size(), 2u);
  EXPECT_EQ(allocations, 0u) << "frames through the first burst and the first showing";
}

TEST(PlanAllocations, AnObjectFirstDrawnInPlayFindsItsMeshWithoutAllocating) {
  // Filters filled from data name their mesh by a primitive or a path; the first draw of one shown in
  // play (an exit, a pickup) looks it up, and a name put together on the heap would allocate there.
  Time::Reset();
  Scene scene;
  FrameLoop loop(scene);
  NullRenderer renderer{540, 960};
  loop.AddService(&renderer);
  GameObject* cam = scene.CreateGameObject("Camera");
  cam->tag = "MainCamera";
  cam->transform().SetPosition({0, 10, -20});
  cam->transform().LookAt({0, 0, 0});
  cam->AddComponent<Camera>();
  auto shape = [&](const char* name, const char* primitive, bool byPath, bool active) {
    GameObject* o = scene.CreateGameObject(name);
    auto* f = o->AddComponent<MeshFilter>();
    if (byPath) f->mesh.Base().path = std::string("builtin:") + primitive;
    else f->primitive = primitive;
    o->AddComponent<MeshRenderer>();
    o->SetActive(active);
    return o;
  };
  // Names longer than a string keeps in place; shown from the start, so the meshes exist.
  shape("Shown", "cylinder", false, true);
  GameObject* hidden[] = {shape("Exit", "cylinder", false, false), shape("Ring", "cylinder", true, false)};
  auto frame = [&] { loop.Tick(1.f / 60.f, 1.f / 60.f); };
  // The renderer's and the plan's lists reach their size with two others drawn for a frame, then hidden.
  GameObject* warm[] = {shape("WarmA", "box", false, true), shape("WarmB", "box", false, true)};
  frame();
  for (GameObject* o : warm) o->SetActive(false);
  for (int i = 0; i < 3; ++i) frame();
  const size_t drawn = renderer.lastPlan().instances.size();

  const uint64_t before = AllocCounter::Allocations();
  for (GameObject* o : hidden) o->SetActive(true);
  frame();
  EXPECT_EQ(AllocCounter::Allocations() - before, 0u);
  EXPECT_GT(renderer.lastPlan().instances.size(), drawn) << "they are drawn";
  for (GameObject* o : hidden) EXPECT_NE(o->GetComponent<MeshFilter>()->sharedMesh(), nullptr) << o->name;
}
