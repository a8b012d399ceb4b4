// Particle systems: emission over the duration (bursts, rate, loops, delay), play state, capacity, shapes,
// motion and the over-lifetime modules, simulated by the frame loop's ParticleSimulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/app/World.h"
#include "platform/core/Math.h"
#include "platform/particles/ParticleSimulator.h"
#include "platform/particles/ParticleSystem.h"

namespace {
// The frame length used for most runs. Counts taken close to an emission time depend on it.
constexpr float kFrame = 1.f / 60.f;

// A separate world for each test or table row, so no clock or particles carry over. The scene owns
// the objects made here, so the returned pointers are valid only while this Fx lives.
struct Fx {
  World world;
  Fx() { world.AddService(std::make_unique<ParticleSimulator>()); }
  // An effect that does nothing until configured and played.
  ParticleSystem* System(const char* name = "fx", glm::vec3 pos = {0, 0, 0}) {
    GameObject* g = world.scene().CreateGameObject(name);
    g->transform().SetPosition(pos);
    // The object is inactive while the component is added and configured, so the system wakes with
    // playOnAwake already off and does not start with default settings.
    g->SetActive(false);
    ParticleSystem* s = g->AddComponent<ParticleSystem>();
    s->playOnAwake = false;
    s->rateOverTime = 0.f;
    s->looping = false;
    // Without a start speed, particles stay where they were emitted unless a test adds motion.
    s->startSpeed = {0.f, 0.f};
    g->SetActive(true);
    return s;
  }
};

// Leaves the cycle, interval and probability settings at their defaults.
ParticleBurst Burst(float time, int count) {
  ParticleBurst b;
  b.time = time;
  b.count = count;
  return b;
}
}  // namespace

// The burst comes in the first frame. After about 0.92 s the duration is over but the particles
// live, so the system plays without emitting; after about 1.07 s they have passed their 1 s
// lifetime and playing ends too.
TEST(ParticleSystem, ABurstOf20IsTwentyAliveAndNoneAfterItsLifetime) {
  Fx fx;
  ParticleSystem* s = fx.System();
  s->SetDuration(0.5f);
  s->startLifetime = {1.f, 1.f};
  s->bursts = {Burst(0.f, 20)};
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  fx.world.Step(kFrame);
  EXPECT_EQ(s->aliveCount(), 20u);
  fx.world.Advance(0.9f);
  EXPECT_EQ(s->aliveCount(), 20u) << "still alive before their 1 s lifetime ends";
  EXPECT_FALSE(s->isEmitting()) << "the 0.5 s duration is over";
  EXPECT_TRUE(s->isPlaying()) << "playing while particles live";
  fx.world.Advance(0.15f);
  EXPECT_EQ(s->aliveCount(), 0u);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->duration(), 0.5f);
}

TEST(ParticleSystem, RateBurstsLoopsAndDelayEmitOnTime) {
  struct Case {
    const char* what;
    float duration, rate, delay;
    bool looping;
    std::vector<ParticleBurst> bursts;
    float runFor;
    size_t alive;
  };
  // In the looping burst row, loops start at 0, 1 and 2 s, so by 2.2 s the bursts at 0, 0.5, 1,
  // 1.5 and 2 have fired: 3 + 4 + 3 + 4 + 3 = 17. The looping rate row adds 46 particles from its
  // second loop to the 50 of the first.
  const Case cases[] = {
      {"50 per second for a 1 s duration", 1.f, 50.f, 0.f, false, {}, 2.f, 50},
      {"rate stops with the duration", 1.f, 50.f, 0.f, false, {}, 1.2f, 50},
      {"looping rate keeps going", 1.f, 50.f, 0.f, true, {}, 1.91f, 50 + 46},
      {"bursts at 0 and 0.5 in each loop", 1.f, 0.f, 0.f, true, {Burst(0.f, 3), Burst(0.5f, 4)}, 2.2f, 3 + 4 + 3 + 4 + 3},
      {"a burst not reached yet", 1.f, 0.f, 0.f, false, {Burst(0.8f, 5)}, 0.7f, 0},
      {"a start delay holds everything back", 1.f, 0.f, 0.5f, false, {Burst(0.f, 6)}, 0.45f, 0},
      {"then the delayed burst comes", 1.f, 0.f, 0.5f, false, {Burst(0.f, 6)}, 0.55f, 6},
  };
  for (const Case& c : cases) {
    Fx fx;
    ParticleSystem* s = fx.System();
    s->SetDuration(c.duration);
    s->rateOverTime = c.rate;
    // Equal ends pin a random range to one value.
    s->startDelay = {c.delay, c.delay};
    s->looping = c.looping;
    s->bursts = c.bursts;
    // Far longer than the longest run, so nothing dies and the alive count equals the number
    // emitted.
    s->startLifetime = {100.f, 100.f};
    s->Play();
    fx.world.Advance(c.runFor, kFrame);
    EXPECT_EQ(s->aliveCount(), c.alive) << c.what;
  }
}

TEST(ParticleSystem, BurstCyclesRepeatAtTheirIntervalAndProbabilityZeroNeverFires) {
  Fx fx;
  ParticleSystem* s = fx.System();
  s->SetDuration(2.f);
  s->startLifetime = {100.f, 100.f};
  // Three cycles 0.2 s apart from 0.1 fire at 0.1, 0.3 and 0.5, two particles each: four by 0.35 s
  // and six by 0.65 s.
  ParticleBurst cycled = Burst(0.1f, 2);
  cycled.cycles = 3;
  cycled.interval = 0.2f;
  // Due at time 0 with a large count, so a single wrong firing would show in the first check.
  ParticleBurst never = Burst(0.f, 50);
  never.probability = 0.f;
  s->bursts = {cycled, never};
  s->Play();
  fx.world.Advance(0.35f, kFrame);
  EXPECT_EQ(s->aliveCount(), 4u) << "at 0.1 and 0.3";
  fx.world.Advance(0.3f, kFrame);
  EXPECT_EQ(s->aliveCount(), 6u) << "and at 0.5";
}

TEST(ParticleSystem, PlayStopAndClear) {
  Fx fx;
  ParticleSystem* s = fx.System();
  s->looping = true;
  s->SetDuration(1.f);
  s->rateOverTime = 60.f;
  s->startLifetime = {10.f, 10.f};
  s->Play();
  fx.world.Advance(0.5f, kFrame);
  const size_t half = s->aliveCount();
  // 60 per second over half a second is 30, with one particle of slack for where the last frame
  // ends.
  EXPECT_NEAR(static_cast<double>(half), 30.0, 1.0);
  s->Play();  // already emitting: no restart
  EXPECT_NEAR(s->time(), 0.5f, 0.02f);
  s->Stop();
  EXPECT_FALSE(s->isEmitting());
  EXPECT_TRUE(s->isPlaying()) << "its particles still live";
  fx.world.Advance(0.5f, kFrame);
  EXPECT_EQ(s->aliveCount(), half) << "stopped emitting, nothing new";
  s->Play();  // not emitting: starts again from the beginning, keeping what lives
  EXPECT_FLOAT_EQ(s->time(), 0.f);
  fx.world.Advance(0.5f, kFrame);
  // The second run adds about 30 to the survivors, since with 10 s lifetimes none has died yet.
  // The bound of 25 leaves room for rounding.
  EXPECT_GT(s->aliveCount(), half + 25);
  s->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(s->aliveCount(), 0u);
  EXPECT_FALSE(s->isPlaying());
  // Deactivating an effect clears it; playOnAwake plays it when it comes back.
  s->playOnAwake = true;
  s->gameObject().SetActive(false);
  // Counting rather than searching also catches a system listed twice: it must appear zero times
  // while inactive and exactly once after it returns.
  EXPECT_EQ(std::count(ParticleSystem::Active().begin(), ParticleSystem::Active().end(), s), 0);
  s->gameObject().SetActive(true);
  EXPECT_TRUE(s->isEmitting());
  EXPECT_EQ(std::count(ParticleSystem::Active().begin(), ParticleSystem::Active().end(), s), 1);
}

TEST(ParticleSystem, TheBufferIsSizedOnceAndNeverOverflows) {
  Fx fx;
  ParticleSystem* s = fx.System();
  s->maxParticles = 10;
  s->startLifetime = {5.f, 5.f};
  s->bursts = {Burst(0.f, 50)};
  s->Play();
  // Taken after Play, when the buffer has been sized from maxParticles. An equal pointer at the
  // end shows that the same storage was used throughout.
  const Particle* buffer = s->particles();
  fx.world.Step(kFrame);
  EXPECT_EQ(s->aliveCount(), 10u);
  EXPECT_EQ(s->capacity(), 10u);
  // The buffer is already full, so all five are dropped and no older particle makes way.
  s->Emit(5);
  EXPECT_EQ(s->aliveCount(), 10u);
  EXPECT_EQ(s->particles(), buffer) << "no reallocation while playing";
}

TEST(ParticleSystem, ShapesEmitWhereAndWhitherTheySay) {
  struct Case {
    ParticleShape shape;
    bool shell;
  };
  const Case cases[] = {{ParticleShape::Sphere, false}, {ParticleShape::Sphere, true},
                        {ParticleShape::Hemisphere, false}, {ParticleShape::Cone, false},
                        {ParticleShape::Box, false}};
  // Away from zero on each axis, so a shape that ignored the emitter's position would fail.
  const glm::vec3 origin(3, 1, -2);
  for (const Case& c : cases) {
    Fx fx;
    ParticleSystem* s = fx.System("shape", origin);
    s->shape = c.shape;
    s->emitFromShell = c.shell;
    s->radius = 2.f;
    s->angle = 30.f;
    s->boxSize = {2, 4, 6};
    // The direction checks normalise the velocity, which needs a speed other than zero.
    s->startSpeed = {1.f, 1.f};
    s->startLifetime = {10.f, 10.f};
    // Emitted directly and read before any frame runs, so positions and velocities are those at
    // birth.
    s->Emit(300);
    const char* name = EnumNames<ParticleShape>::Get()->NameOf(int(c.shape));
    float minDist = 1e9f, maxDist = 0.f;
    for (size_t i = 0; i < s->aliveCount(); ++i) {
      const Particle& p = s->particles()[i];
      const glm::vec3 local = p.position - origin;
      const glm::vec3 dir = glm::normalize(p.velocity);
      minDist = std::min(minDist, glm::length(local));
      maxDist = std::max(maxDist, glm::length(local));
      switch (c.shape) {
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere:
          EXPECT_LE(glm::length(local), 2.f + 1e-4f) << name;
          // Close to the centre the offset is too short to give a reliable direction, so those
          // particles are skipped. A dot product above 0.999 allows about 2.6 degrees off the
          // outward direction.
          if (glm::length(local) > 1e-3f) EXPECT_GT(glm::dot(dir, glm::normalize(local)), 0.999f) << name << ": outward";
          if (c.shape == ParticleShape::Hemisphere) EXPECT_GE(local.y, -1e-5f) << name;
          break;
        case ParticleShape::Cone:
          EXPECT_NEAR(local.y, 0.f, 1e-5f) << name << ": from the base disc";
          EXPECT_LE(glm::length(local), 2.f + 1e-4f) << name;
          // For a unit vector, y is the cosine of its angle to +y. Within 30 degrees it must be at
          // least about 0.866.
          EXPECT_GE(dir.y, std::cos(30.f * Math::kDeg2Rad) - 1e-4f) << name << ": within the angle around +y";
          break;
        case ParticleShape::Box:
          // boxSize holds full edge lengths centred on the emitter, so {2, 4, 6} allows offsets of
          // 1, 2 and 3.
          EXPECT_LE(std::fabs(local.x), 1.f + 1e-5f);
          EXPECT_LE(std::fabs(local.y), 2.f + 1e-5f);
          EXPECT_LE(std::fabs(local.z), 3.f + 1e-5f);
          EXPECT_GT(dir.y, 0.9999f) << name << ": straight up";
          break;
      }
    }
    if (c.shell) EXPECT_GT(minDist, 2.f - 1e-4f) << "a shell emits on the surface";
    // One eighth of the sphere's volume lies within half its radius, so an even fill of 300
    // particles practically always puts one there.
    if (c.shape == ParticleShape::Sphere && !c.shell) EXPECT_LT(minDist, 1.f) << "a volume fills the inside";
  }
}

TEST(ParticleSystem, GravityPullsAndTheOverLifetimeModulesShapeEachParticle) {
  Fx fx;
  ParticleSystem* s = fx.System("fx", {0, 10, 0});
  s->shape = ParticleShape::Sphere;
  // A zero radius puts the particle exactly at the emitter, so its fall starts at y = 10.
  s->radius = 0.f;
  s->gravityModifier = 1.f;
  s->simulationSpace = ParticleSimulationSpace::World;
  s->startLifetime = {2.f, 2.f};
  s->startSize = {0.5f, 0.5f};
  s->startColor = Color(1, 0.5f, 0, 1);
  s->sizeOverLifetimeEnabled = true;
  // The curve runs over the fraction of life spent. After 1 s of a 2 s life it gives 0.5, which
  // scales the start size of 0.5 to 0.25.
  s->sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 0);
  s->colorOverLifetimeEnabled = true;
  s->colorOverLifetime.keys = {{0.f, Color(1, 1, 1, 1)}, {1.f, Color(1, 1, 1, 0)}};
  s->Emit(1);
  // The fine step keeps the error of stepwise integration small: about 0.005 units after one
  // second, within the 0.02 allowed, where 1/60 s steps would be off by about 0.08.
  fx.world.Advance(1.f, 0.001f);
  const Particle& p = s->particles()[0];
  EXPECT_NEAR(p.position.y, 10.f - 0.5f * 9.81f, 0.02f);
  EXPECT_NEAR(p.velocity.y, -9.81f, 0.01f);
  EXPECT_NEAR(p.size, 0.25f, 0.01f) << "half its start size half way through its life";
  EXPECT_NEAR(p.color.a, 0.5f, 0.01f);
  // Green starts at 0.5 and the gradient's green is 1, so the product stays 0.5 while alpha fades
  // from 1 to 0.5.
  EXPECT_NEAR(p.color.g, 0.5f, 1e-5f) << "the gradient multiplies the start colour";
}

TEST(ParticleSystem, WorldSpaceParticlesStayBehindLocalOnesTravelWithTheEmitter) {
  // The particle is born at x = 0 and the emitter then moves to 4. Positions read back in world
  // coordinates in both modes, so the local particle shows 4 and the world one stays at 0.
  for (ParticleSimulationSpace space : {ParticleSimulationSpace::World, ParticleSimulationSpace::Local}) {
    Fx fx;
    ParticleSystem* s = fx.System("trail", {0, 0, 0});
    s->simulationSpace = space;
    s->shape = ParticleShape::Sphere;
    s->radius = 0.f;
    s->startLifetime = {5.f, 5.f};
    s->Emit(1);
    s->transform().SetPosition({4, 0, 0});
    fx.world.Step(kFrame);
    const float x = s->particles()[0].position.x;
    if (space == ParticleSimulationSpace::World)
      EXPECT_NEAR(x, 0.f, 1e-5f);
    else
      EXPECT_NEAR(x, 4.f, 1e-5f);
  }
}

TEST(ParticleSystem, StartValuesComeFromTheirRanges) {
  Fx fx;
  ParticleSystem* s = fx.System();
  s->startLifetime = {1.f, 2.f};
  s->startSize = {0.1f, 0.3f};
  s->startRotation = {-45.f, 45.f};
  s->startColorMode = ParticleColorMode::RandomBetweenTwoColors;
  s->startColor = Color(1, 0, 0, 1);
  s->startColor2 = Color(0, 0, 1, 1);
  s->Emit(200);
  // Both start outside the range of 1 to 2, so the first particle replaces them.
  float minLife = 9, maxLife = 0;
  for (size_t i = 0; i < s->aliveCount(); ++i) {
    const Particle& p = s->particles()[i];
    EXPECT_GE(p.lifetime, 1.f);
    EXPECT_LE(p.lifetime, 2.f);
    EXPECT_GE(p.size, 0.1f - 1e-6f);
    EXPECT_LE(p.size, 0.3f + 1e-6f);
    EXPECT_LE(std::fabs(p.rotation), 45.f + 1e-4f);
    // One blend factor drives all channels from red to blue: at 0.3 the colour has red 0.7 and
    // blue 0.3, so their sum is 1 for any factor.
    EXPECT_NEAR(p.color.r + p.color.b, 1.f, 1e-5f) << "between the two colours";
    minLife = std::min(minLife, p.lifetime);
    maxLife = std::max(maxLife, p.lifetime);
  }
  // 200 even draws over a range of width 1 practically always spread further than 0.8.
  EXPECT_GT(maxLife - minLife, 0.8f) << "the range is used, not one value";
}

TEST(ParticleSystem, ACopyOfAPlayingEffectStartsEmptyAndTheTemplateNeverRuns) {
  Fx fx;
  ParticleSystem* s = fx.System();
  s->startLifetime = {5.f, 5.f};
  s->bursts = {Burst(0.f, 8)};
  s->SetDuration(3.f);
  s->Play();
  fx.world.Step(kFrame);
  ASSERT_EQ(s->aliveCount(), 8u);
  // The copy takes the settings, such as the 3 s duration, but not the particles or the play
  // state.
  ParticleSystem* copy = Instantiate(s->gameObject())->GetComponent<ParticleSystem>();
  EXPECT_EQ(copy->aliveCount(), 0u);
  EXPECT_FALSE(copy->isPlaying());
  EXPECT_FLOAT_EQ(copy->duration(), 3.f);
  // A detached object belongs to no scene, so its component does not wake and stays out of the
  // active list even after a frame.
  std::unique_ptr<GameObject> prefab = GameObject::CreateDetached("prefab");
  ParticleSystem* t = prefab->AddComponent<ParticleSystem>();
  fx.world.Step(kFrame);
  EXPECT_EQ(std::count(ParticleSystem::Active().begin(), ParticleSystem::Active().end(), t), 0);
}

// An effect made of several systems under one root: the root's Play, Stop and Clear reach the systems of its
// active descendants (at any depth) and leave out inactive ones, disabled ones and, withChildren false, all.
TEST(ParticleSystem, PlayStopAndClearReachTheChildSystems) {
  Fx fx;
  ParticleSystem* root = fx.System("root");
  ParticleSystem* child = fx.System("child");
  ParticleSystem* grandchild = fx.System("grandchild");
  ParticleSystem* hidden = fx.System("hidden");
  ParticleSystem* disabled = fx.System("disabled");
  ParticleSystem* stranger = fx.System("stranger");
  child->transform().SetParent(&root->transform(), false);
  // A plain object between the root and a system does not stop the walk.
  GameObject* holder = fx.world.scene().CreateGameObject("holder", &child->transform());
  grandchild->transform().SetParent(&holder->transform(), false);
  // Two ways of being left out: this system's object is inactive, while the next one's object
  // stays active and only its component is disabled. The stranger has no parent and checks that
  // the walk stays under the root.
  hidden->transform().SetParent(&root->transform(), false);
  hidden->gameObject().SetActive(false);
  disabled->transform().SetParent(&root->transform(), false);
  disabled->SetEnabled(false);
  // All six get the same settings, so a system that is not playing was left out by the walk and
  // does not merely lack something to emit.
  for (ParticleSystem* s : {root, child, grandchild, hidden, disabled, stranger}) {
    s->looping = true;
    s->rateOverTime = 30.f;
    s->startLifetime = {10.f, 10.f};
  }

  root->Play(false);
  EXPECT_TRUE(root->isEmitting());
  EXPECT_FALSE(child->isEmitting()) << "withChildren false plays the root alone";
  // Returns the root to a stopped, empty state so that the next Play starts all three systems
  // together.
  root->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);

  root->Play();
  for (ParticleSystem* s : {root, child, grandchild}) EXPECT_TRUE(s->isEmitting()) << s->gameObject().name;
  for (ParticleSystem* s : {hidden, disabled, stranger}) EXPECT_FALSE(s->isPlaying()) << s->gameObject().name;
  fx.world.Advance(0.5f, kFrame);
  // 30 per second for half a second is 15, give or take one at the frame boundary.
  for (ParticleSystem* s : {root, child, grandchild}) EXPECT_NEAR(double(s->aliveCount()), 15.0, 1.0) << s->gameObject().name;

  child->Stop();  // from the middle: its own subtree only
  EXPECT_TRUE(root->isEmitting());
  EXPECT_FALSE(child->isEmitting());
  EXPECT_FALSE(grandchild->isEmitting());
  EXPECT_TRUE(grandchild->isPlaying()) << "stopping emission lets the particles live";

  root->Play();
  // No frame runs between this Play and Stop, so the particles counted below come from the earlier
  // half second and show that Stop keeps them.
  root->Stop();
  for (ParticleSystem* s : {root, child, grandchild}) {
    EXPECT_FALSE(s->isEmitting()) << s->gameObject().name;
    EXPECT_GT(s->aliveCount(), 0u) << s->gameObject().name;
  }
  // Clear is checked for particles at once and for play state after one more frame. Stopping with
  // StopEmittingAndClear, further down, must end both without a frame in between.
  root->Clear();
  for (ParticleSystem* s : {root, child, grandchild}) EXPECT_EQ(s->aliveCount(), 0u) << s->gameObject().name;
  fx.world.Step(kFrame);
  for (ParticleSystem* s : {root, child, grandchild}) EXPECT_FALSE(s->isPlaying()) << s->gameObject().name;

  root->Play();
  fx.world.Advance(0.2f, kFrame);
  root->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  for (ParticleSystem* s : {root, child, grandchild}) {
    EXPECT_EQ(s->aliveCount(), 0u) << s->gameObject().name;
    EXPECT_FALSE(s->isPlaying()) << s->gameObject().name;
  }
}
