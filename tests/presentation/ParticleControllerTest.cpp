// The effect pool: ten prepared hits, instances prepared ahead for a level, growth when all of a type are
// busy, reuse after the busy period.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app/World.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSimulator.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/routine/RoutineRunner.h"
#include "presentation/ParticleController.h"
#include "presentation/ParticleObject.h"

namespace {

// Drives a ParticleController through its static events in a World stepped by hand, and reads the
// outcome from the controller's particleObjects list. The fixture supplies two templates, a 0.5 s
// Hit and a 1 s BoxDestroy, so the end of a busy period falls after a known number of 0.05 s
// frames. Request and PrepareParticlesAction feed the pool, Frames moves time on, and Count tells
// how many instances of a type exist or are busy. Time scale and log settings are global state, so
// the tests that change them put them back.
constexpr float kFrame = 0.05f;

// The caller owns the returned object and must keep it alive while a PrefabRef points at it, since
// that is filled from a plain get(). The duration set here is what the tests later wait out as the
// busy period.
std::unique_ptr<GameObject> EffectTemplate(const char* name, ParticleType type, float duration) {
  auto t = GameObject::CreateDetached(name);
  ParticleSystem* ps = t->AddComponent<ParticleSystem>();
  ps->SetDuration(duration);
  ParticleObject* po = t->AddComponent<ParticleObject>();
  po->particleType = type;
  po->particleEffect.Set(ps);
  return t;
}

class ParticleControllerTest : public ::testing::Test {
 protected:
  ParticleControllerTest() {
    // Both services go in before the controller is activated at the end of the constructor, so
    // they are present from its first moment.
    world.AddService(std::make_unique<RoutineRunner>());
    world.AddService(std::make_unique<ParticleSimulator>());
    hit = EffectTemplate("Hit", ParticleType::Hit, 0.5f);
    box = EffectTemplate("BoxDestroy", ParticleType::BoxDestroy, 1.f);
    object = world.scene().CreateGameObject("Particles");
    // Held inactive while the template list is filled: the ten hits are prepared at activation,
    // and with an empty list there would be no Hit template to prepare them from.
    object->SetActive(false);
    controller = object->AddComponent<ParticleController>();
    controller->particles.push_back(PrefabRef{hit.get(), "prefabs/Hit.json"});
    controller->particles.push_back(PrefabRef{box.get(), "prefabs/BoxDestroy.json"});
    object->SetActive(true);
  }
  // The time scale is static, so a test that stopped the clock would otherwise leave it stopped
  // for the next one.
  ~ParticleControllerTest() override { Time::timeScale = 1.f; }

  // The event takes the position first and the type second, the reverse of this helper, which lets
  // tests leave the position out.
  static void Request(ParticleType t, glm::vec3 p = {}) { ParticleController::PlayParticleAction.Raise(p, t); }
  int Count(ParticleType t, bool busyOnly = false) const {
    int n = 0;
    for (auto& r : controller->particleObjects) n += (r->Type() == t && (!busyOnly || r->IsBusy())) ? 1 : 0;
    return n;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }

  World world;
  std::unique_ptr<GameObject> hit, box;
  GameObject* object = nullptr;
  ParticleController* controller = nullptr;
};

TEST_F(ParticleControllerTest, TenHitsArePreparedAndTheEleventhRequestAddsOne) {
  ASSERT_EQ(controller->particleObjects.size(), 10u);
  for (auto& r : controller->particleObjects) {
    EXPECT_EQ(r->Type(), ParticleType::Hit);
    EXPECT_FALSE(r->IsBusy());
    EXPECT_EQ(r->transform().parent(), &object->transform());
  }
  // Keeps pointers to the ten original instances, so that later checks can tell a reused instance
  // from a new one even after the list has grown.
  std::vector<ParticleObject*> prepared;
  for (auto& r : controller->particleObjects) prepared.push_back(r.Get());
  for (int i = 0; i < 10; ++i) Request(ParticleType::Hit, {float(i), 0, 0});
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(prepared[i]->IsBusy()) << "busy before the request returns";
    EXPECT_EQ(prepared[i]->transform().position(), glm::vec3(float(i), 0, 0));
  }
  EXPECT_EQ(controller->particleObjects.size(), 10u);
  // The ten prepared hits are busy, so this request has to append: the new instance lands at index
  // 10 and takes the position of this request.
  Request(ParticleType::Hit, {0, 0, 9});
  ASSERT_EQ(controller->particleObjects.size(), 11u);
  EXPECT_EQ(controller->particleObjects[10]->transform().position(), glm::vec3(0, 0, 9));
  // 12 frames of 0.05 s make 0.6 s, enough for the eleven hits of 0.5 s to be free again.
  Frames(12);  // past the 0.5 s effect
  EXPECT_EQ(Count(ParticleType::Hit, true), 0);
  EXPECT_EQ(Count(ParticleType::Hit), 11) << "the pool never shrinks";
  Request(ParticleType::Hit);
  EXPECT_EQ(controller->particleObjects.size(), 11u);
  EXPECT_EQ(controller->particleObjects[0].Get(), prepared[0]) << "the first free instance in creation order";
  EXPECT_TRUE(prepared[0]->IsBusy());
}

// Traced by time: the request at 0 s makes the first box, the one at 0.5 s finds it busy and makes
// a second. At 1.6 s both are free, so two requests in a row reuse them, and the third at the same
// moment needs a new one.
TEST_F(ParticleControllerTest, OtherTypesAreMadeOnFirstRequestAndReusedOnceFree) {
  struct Step {
    float waitBefore;  // seconds since the previous request
    size_t boxesAfter;
  };
  // The effect lasts 1 s: a request within it needs a second instance, one after it reuses.
  const Step steps[] = {{0.f, 1}, {0.5f, 2}, {1.1f, 2}, {0.f, 2}, {0.f, 3}};
  for (const Step& s : steps) {
    // Adding a half before the cast rounds to the nearest frame: 1.1 s gives 22 frames even if the
    // float division lands just under 22.
    Frames(static_cast<int>(s.waitBefore / kFrame + 0.5f));
    Request(ParticleType::BoxDestroy, {1, 2, 3});
    EXPECT_EQ(size_t(Count(ParticleType::BoxDestroy)), s.boxesAfter) << s.waitBefore;
  }
  EXPECT_EQ(Count(ParticleType::Hit), 10);
}

// The rows build on one another, so their order matters: three boxes made by the first row are
// still there for the rows asking for 2 and 0, and the ten hits grow by two only when 12 is asked
// for.
TEST_F(ParticleControllerTest, PreparingATypeFillsThePoolUpToTheCountAndRequestsThenTakeFromIt) {
  struct Step {
    ParticleType type;
    int count;
    int boxesAfter, hitsAfter;
  };
  // Counts are totals, not additions; busy instances count too; the hits' ten already cover eight.
  const Step steps[] = {{ParticleType::BoxDestroy, 3, 3, 10}, {ParticleType::BoxDestroy, 2, 3, 10},
                        {ParticleType::BoxDestroy, 0, 3, 10}, {ParticleType::Hit, 8, 3, 10},
                        {ParticleType::Hit, 12, 3, 12}};
  for (const Step& s : steps) {
    ParticleController::PrepareParticlesAction.Raise(s.type, s.count);
    EXPECT_EQ(Count(ParticleType::BoxDestroy), s.boxesAfter) << int(s.type) << " x" << s.count;
    EXPECT_EQ(Count(ParticleType::Hit), s.hitsAfter) << int(s.type) << " x" << s.count;
  }
  const size_t made = controller->particleObjects.size();
  for (int i = 0; i < 3; ++i) Request(ParticleType::BoxDestroy);
  EXPECT_EQ(controller->particleObjects.size(), made) << "three at once come from the prepared three";
  EXPECT_EQ(Count(ParticleType::BoxDestroy, true), 3);
  // With three boxes busy and three asked for, nothing may be added. Counting only free instances
  // would bring the pool to six.
  ParticleController::PrepareParticlesAction.Raise(ParticleType::BoxDestroy, 3);
  EXPECT_EQ(Count(ParticleType::BoxDestroy), 3) << "busy instances are part of the pool";
  Request(ParticleType::BoxDestroy);
  EXPECT_EQ(Count(ParticleType::BoxDestroy), 4) << "past the prepared count the pool still grows on demand";
}

// The preparation and the play request share one report: the first to meet the missing template
// logs it and the second stays silent, hence a single line for two calls.
TEST_F(ParticleControllerTest, PreparingATypeWithoutTemplateMakesNothingAndLogsOnce) {
  std::vector<std::string> lines;
  Log::SetQuiet(true);
  const int sink = Log::AddSink([&](std::string_view l) { lines.emplace_back(l); });
  ParticleController::PrepareParticlesAction.Raise(ParticleType::EnemySpown, 4);
  Request(ParticleType::EnemySpown);
  Log::RemoveSink(sink);
  Log::SetQuiet(false);
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(controller->particleObjects.size(), 10u);
}

// At time scale 0 the effect must still end: after 9 frames (0.45 s) it is busy, after 11 (0.55 s)
// it is free. The frame at exactly 0.5 s is left out of the checks.
TEST_F(ParticleControllerTest, BusyPeriodRunsOnRealTime) {
  Time::timeScale = 0.f;
  Request(ParticleType::Hit);
  ParticleObject* first = controller->particleObjects[0].Get();
  ASSERT_TRUE(first->IsBusy());
  Frames(9);
  EXPECT_TRUE(first->IsBusy());
  Frames(2);
  EXPECT_FALSE(first->IsBusy()) << "a stopped game clock does not hold the effect";
}

TEST_F(ParticleControllerTest, TypeWithoutTemplateIsSkippedAndLoggedOnce) {
  std::vector<std::string> lines;
  Log::SetQuiet(true);
  const int sink = Log::AddSink([&](std::string_view l) { lines.emplace_back(l); });
  Request(ParticleType::EnemySpown);
  Request(ParticleType::EnemySpown);
  Log::RemoveSink(sink);
  Log::SetQuiet(false);
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(controller->particleObjects.size(), 10u);
}

// Deactivation removes the handlers of both events. Activating again must subscribe just once,
// because a doubled handler would answer the single request with two boxes.
TEST_F(ParticleControllerTest, InactiveControllerIgnoresRequests) {
  object->SetActive(false);
  EXPECT_FALSE(ParticleController::PlayParticleAction.HasHandlers());
  EXPECT_FALSE(ParticleController::PrepareParticlesAction.HasHandlers());
  object->SetActive(true);
  Request(ParticleType::BoxDestroy);
  EXPECT_EQ(Count(ParticleType::BoxDestroy), 1);
}

}  // namespace
