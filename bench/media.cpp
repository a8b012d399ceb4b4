// Media services in steady state: 20 audio sources (one-shots replayed as they end, loops, some following
// moving transforms), 10 animators (damped run blend, strikes on triggers) and 10 particle systems
// (rate and bursts, gravity, size and colour over lifetime). None of them may allocate per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/app/World.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/particles/ParticleSimulator.h"
#include "platform/particles/ParticleSystem.h"

namespace {
// Steps one shared scene of sounds, animated models and particle effects, and measures the time
// and heap allocations per frame. GameSide feeds the inputs (blend parameters, triggers,
// positions, replays), then World::Step runs the frame. The scene is built and warmed up on first
// use and then kept, so the benchmarks continue from the state the previous one left.
// BM_MediaFrame times the whole frame, while ServiceOnly times one extra OnLateFrame pass of a
// single service. main releases the scene after the last benchmark.
constexpr float kDt = 1.f / 60.f;
const int kSpeed = Animator::StringToHash("Speed");
const int kSide = Animator::StringToHash("Side");
const int kAttack = Animator::StringToHash("Attack");
const int kDie = Animator::StringToHash("Die");

// Mono sine at 22,050 samples per second with a peak of 0.3. The sample count is truncated, so
// 0.25 s gives 5,512 samples (from 5,512.5).
std::unique_ptr<AudioClip> Tone(float seconds, float hz) {
  std::vector<float> s(static_cast<size_t>(seconds * 22050.f));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(6.2831853f * hz * static_cast<float>(i) / 22050.f);
  return AudioClip::FromFloats("tone", s.data(), s.size(), 1, 22050);
}

// One track with three keys: a at the start, b halfway, a again at the end. Ending on the starting
// value lets a looping clip wrap without a jump. With len 0.4 the keys fall at 0, 0.2 and 0.4 s.
std::unique_ptr<AnimationClip> Pose(const char* path, AnimatedProperty p, glm::vec3 a, glm::vec3 b, float len, bool loop) {
  auto c = std::make_unique<AnimationClip>();
  AnimationTrack t;
  t.path = path;
  t.property = p;
  t.interpolation = KeyInterpolation::Smooth;
  t.keys = {{0.f, a}, {len * 0.5f, b}, {len, a}};
  c->tracks = {t};
  c->length = len;
  c->loop = loop;
  return c;
}

// The raw pointers here own nothing: services and components belong to the world, while clips and
// sounds are owned by their vectors. Animators are given the address of controller, so this object
// must stay where it was built.
struct MediaWorld {
  World world;
  AnimatorSystem* animators;
  ParticleSimulator* particles;
  AudioDevice* audio;
  std::vector<std::unique_ptr<AnimationClip>> clips;
  AnimatorController controller;
  std::vector<std::unique_ptr<AudioClip>> sounds;
  std::vector<AudioSource*> sources;
  std::vector<Animator*> models;
  std::vector<ParticleSystem*> effects;
  std::vector<Transform*> movers;
  int frame = 0;

  MediaWorld() {
    // Must come before Init, because OpenAL Soft picks its driver from the environment. The final
    // 0 keeps a value that is already set.
    setenv("ALSOFT_DRIVERS", "null", 0);  // never a sound card in a benchmark
    Log::SetQuiet(true);
    animators = world.AddService(std::make_unique<AnimatorSystem>());
    particles = world.AddService(std::make_unique<ParticleSimulator>());
    audio = world.AddService(std::make_unique<AudioDevice>());
    audio->Init();
    Log::SetQuiet(false);
    BuildController();
    GameObject* cam = world.scene().CreateGameObject("Camera");
    cam->transform().SetPosition({0, 12, -14});
    cam->AddComponent<AudioListener>();

    sounds.push_back(Tone(0.25f, 660.f));
    sounds.push_back(Tone(1.0f, 220.f));
    // The index splits the sources three ways: 0, 4, 8, 12 and 16 loop the short tone, 2, 6, 10,
    // 14 and 18 play it once, and the odd ones play the long tone once with full spatial blend.
    for (int i = 0; i < 20; ++i) {
      GameObject* g = world.scene().CreateGameObject("source");
      AudioSource* s = g->AddComponent<AudioSource>();
      s->SetClip(sounds[static_cast<size_t>(i % 2)].get());
      s->loop = i % 4 == 0;
      s->spatialBlend = i % 2 ? 1.f : 0.f;
      s->volume = 0.5f;
      s->Play();
      sources.push_back(s);
    }
    for (int i = 0; i < 10; ++i) {
      GameObject* root = world.scene().CreateGameObject("model");
      root->transform().SetPosition({static_cast<float>(i) * 2.f, 0, 0});
      GameObject* body = world.scene().CreateGameObject("Body", &root->transform());
      world.scene().CreateGameObject("ArmR", &body->transform());
      world.scene().CreateGameObject("ArmL", &body->transform());
      Animator* a = root->AddComponent<Animator>();
      a->SetController(&controller);
      models.push_back(a);
      movers.push_back(&root->transform());
      // Picks the odd sources, the spatial ones: model 0 gets source 1 and model 9 gets source 19.
      // They then move with the models that GameSide shifts each frame.
      if (i < 10) sources[static_cast<size_t>(i * 2 + 1)]->follow.Set(&root->transform());
    }
    for (int i = 0; i < 10; ++i) {
      GameObject* g = world.scene().CreateGameObject("effect");
      // Inactive while its fields are filled in, so the system becomes active with its whole
      // configuration in place.
      g->SetActive(false);
      ParticleSystem* p = g->AddComponent<ParticleSystem>();
      // Room to spare: with lifetimes up to 1.5 s, the rate keeps at most about 60 particles
      // alive, and two bursts of 20 bring that to 100.
      p->maxParticles = 200;
      p->SetDuration(1.f);
      p->looping = true;
      p->rateOverTime = 40.f;
      ParticleBurst b;
      b.count = 20;
      p->bursts = {b};
      p->startLifetime = {0.5f, 1.5f};
      p->startSpeed = {1.f, 4.f};
      p->gravityModifier = 0.5f;
      p->simulationSpace = i % 2 ? ParticleSimulationSpace::World : ParticleSimulationSpace::Local;
      // Cycles through the first four shapes. Since 4 is even, a shape is always paired with the
      // same simulation space: values 1 and 3 with World, 0 and 2 with Local.
      p->shape = static_cast<ParticleShape>(i % 4);
      p->sizeOverLifetimeEnabled = true;
      p->sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 0);
      p->colorOverLifetimeEnabled = true;
      p->colorOverLifetime.keys = {{0.f, Color(1)}, {0.5f, Color(1, 0.8f, 0.2f, 1)}, {1.f, Color(1, 0, 0, 0)}};
      g->SetActive(true);
      effects.push_back(p);
      movers.push_back(&g->transform());
    }
  }

  // The order of clips matters: entries 0 to 3 are matched by index to the blend positions below,
  // and 4 and 5 are picked directly for Strike and Die.
  void BuildController() {
    clips.push_back(Pose("Body", AnimatedProperty::Position, {0, 0, 0}, {0, 0.1f, 0}, 1.f, true));      // idle
    clips.push_back(Pose("Body", AnimatedProperty::Rotation, {0, 0, 0}, {0, 0, 8}, 0.6f, true));        // run
    clips.push_back(Pose("Body", AnimatedProperty::Rotation, {0, 0, 0}, {0, 0, -8}, 0.6f, true));       // back
    clips.push_back(Pose("Body", AnimatedProperty::Rotation, {0, 20, 0}, {0, 20, 8}, 0.6f, true));      // side
    clips.push_back(Pose("Body/ArmR", AnimatedProperty::Rotation, {0, 0, 0}, {-90, 0, 0}, 0.4f, false));  // strike
    clips.push_back(Pose("Body", AnimatedProperty::Rotation, {0, 0, 0}, {90, 0, 0}, 0.5f, false));      // die
    auto param = [](const char* n, AnimatorParameterType t) {
      AnimatorParameter p;
      p.name = n;
      p.type = t;
      return p;
    };
    controller.parameters = {param("Speed", AnimatorParameterType::Float), param("Side", AnimatorParameterType::Float),
                             param("Attack", AnimatorParameterType::Trigger), param("Die", AnimatorParameterType::Trigger)};
    AnimatorState run;
    run.name = "Run";
    run.blendTree.type = BlendTreeType::FreeformCartesian2D;
    run.blendTree.parameter = "Side";
    run.blendTree.parameterY = "Speed";
    // x is Side and y is Speed, so idle sits at the origin, run at Speed 1, back at Speed -1 and
    // side at Side 1.
    const glm::vec2 at[] = {{0, 0}, {0, 1}, {0, -1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
      BlendTreeChild c;
      c.clip.Set(clips[static_cast<size_t>(i)].get());
      c.position = at[i];
      run.blendTree.children.push_back(c);
    }
    AnimatorTransition toStrike;
    toStrike.to = "Strike";
    AnimatorCondition attack;
    attack.parameter = "Attack";
    toStrike.conditions = {attack};
    toStrike.duration = 0.05f;
    run.transitions = {toStrike};
    AnimatorState strike;
    strike.name = "Strike";
    strike.clip.Set(clips[4].get());
    AnimatorTransition back;
    back.to = "Run";
    back.hasExitTime = true;
    back.exitTime = 0.9f;
    back.duration = 0.1f;
    strike.transitions = {back};
    AnimatorState die;
    die.name = "Die";
    die.clip.Set(clips[5].get());
    // Copied from back, so it keeps the Run target, the exit time switch and the 0.1 blend; only
    // exitTime differs.
    AnimatorTransition toRun = back;
    toRun.exitTime = 3.f;  // lie a while, then get up
    die.transitions = {toRun};
    controller.states = {run, strike, die};
    AnimatorTransition anyDie;
    anyDie.to = "Die";
    AnimatorCondition dieCond;
    dieCond.parameter = "Die";
    anyDie.conditions = {dieCond};
    // A Die trigger that arrives while Die is playing does not restart it.
    anyDie.canTransitionToSelf = false;
    controller.anyStateTransitions = {anyDie};
    // Called last, once parameters, states and transitions are all filled in.
    controller.OnLoaded();
  }

  // What game code does around the services each frame, then the frame itself.
  void GameSide() {
    // Time comes from the frame count, not a clock, so the inputs are the same from run to run.
    const float t = static_cast<float>(frame) * kDt;
    for (size_t i = 0; i < models.size(); ++i) {
      const float phase = t * 0.7f + static_cast<float>(i);
      // The target flips between 1 and -1 and the damping smooths the change, so the blend weights
      // keep shifting instead of settling for good.
      models[i]->SetFloat(kSpeed, std::sin(phase) > 0.f ? 1.f : -1.f, 0.1f, kDt);
      models[i]->SetFloat(kSide, std::cos(phase * 1.3f) > 0.5f ? 1.f : 0.f, 0.1f, kDt);
      // Each model strikes every 30 frames. The offsets of 7 differ modulo 30, so no two models
      // are triggered on the same frame: model 0 on frame 30, model 1 on frame 23.
      if ((frame + static_cast<int>(i) * 7) % 30 == 0) models[i]->SetTrigger(kAttack);
      // Once per 600 frames for each model, 50 frames apart: model 9 on frame 150, model 1 on
      // frame 550.
      if ((frame + static_cast<int>(i) * 50) % 600 == 0) models[i]->SetTrigger(kDie);
    }
    // Models come first in movers, then effects, so the models sway around x = 0 to 18 and the
    // effects around 20 to 38. This replaces the positions set at construction.
    for (size_t i = 0; i < movers.size(); ++i)
      movers[i]->SetPosition({static_cast<float>(i) * 2.f + std::sin(t + static_cast<float>(i)), 0.f, std::cos(t)});
    // A pool polling its sources and reusing the ones that ended.
    if (frame % 15 == 0)
      for (AudioSource* s : sources)
        if (!s->isPlaying()) s->Play();
    ++frame;
  }
  // Inputs go first so that the step works on this frame's values.
  void Frame() {
    GameSide();
    world.Step(kDt);
  }
};

// Kept outside the benchmark functions because the library may call each of them several times
// while choosing an iteration count, and the warm-up would otherwise be repeated.
std::unique_ptr<MediaWorld> shared;
uint64_t setupAllocations = 0;

MediaWorld& Shared() {
  if (!shared) {
    const uint64_t before = AllocCounter::Allocations();
    shared = std::make_unique<MediaWorld>();
    // 600 frames span one full Die cycle, so every model has been through its strike and die
    // triggers before anything is measured.
    for (int i = 0; i < 600; ++i) shared->Frame();  // every pool and buffer has reached its size
    setupAllocations = AllocCounter::Allocations() - before;  // proof that the counter counts
  }
  return *shared;
}

void BM_MediaFrame(benchmark::State& state) {
  MediaWorld& w = Shared();
  // Read after Shared(), so building and warming up the scene are not counted as frame
  // allocations.
  const uint64_t before = AllocCounter::Allocations();
  for (auto _ : state) w.Frame();
  state.counters["allocs/frame"] = AllocCounter::PerIteration(state, before);
  state.counters["setup allocs"] = static_cast<double>(setupAllocations);
  // Totals taken once after the loop. They show that effects and sources were still active, as an
  // idle scene would also allocate nothing.
  size_t alive = 0;
  for (ParticleSystem* p : w.effects) alive += p->aliveCount();
  int playing = 0;
  for (AudioSource* s : w.sources) playing += s->isPlaying();
  state.counters["particles"] = static_cast<double>(alive);
  state.counters["sources playing"] = playing;
}
BENCHMARK(BM_MediaFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Each service's own per-frame pass, alone.
template <class Pass>
void ServiceOnly(benchmark::State& state, const char* what, Pass pass) {
  MediaWorld& w = Shared();
  // Sums the differences around each pass; one difference over the whole loop would include the
  // untimed step as well.
  uint64_t counted = 0;
  for (auto _ : state) {
    // The rest of the frame runs untimed; only the service's pass is timed and counted (it runs twice per
    // frame here, which changes nothing it allocates).
    state.PauseTiming();
    w.GameSide();
    w.world.Step(kDt);
    const uint64_t before = AllocCounter::Allocations();
    state.ResumeTiming();
    pass(w);
    state.PauseTiming();
    counted += AllocCounter::Allocations() - before;
    state.ResumeTiming();
  }
  state.counters["allocs/frame"] = static_cast<double>(counted) / static_cast<double>(state.iterations());
  state.SetLabel(what);
}

void BM_Animators(benchmark::State& state) {
  ServiceOnly(state, "10 animators", [](MediaWorld& w) { w.animators->OnLateFrame(); });
}
void BM_Particles(benchmark::State& state) {
  ServiceOnly(state, "10 particle systems", [](MediaWorld& w) { w.particles->OnLateFrame(); });
}
void BM_Audio(benchmark::State& state) {
  ServiceOnly(state, "20 audio sources", [](MediaWorld& w) { w.audio->OnLateFrame(); });
}
BENCHMARK(BM_Animators)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Particles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Audio)->Unit(benchmark::kMicrosecond);
}  // namespace

// Written out instead of using BENCHMARK_MAIN so that the shared scene can be released after the
// run. An unrecognized argument exits with 1 before any scene is built.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  shared.reset();  // closes the audio device before the process ends
  return 0;
}
