// Scene core costs: instantiating and destroying a 200-object prefab, dispatching Update to 1,000
// components, and the heap allocations of a steady frame (which must be none).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/routine/RoutineRunner.h"
#include "platform/tween/Tween.h"

namespace {
// A part of a prefab: a little state and a reference inside the tree, as colliders and models have.
class Part : public Component {
  GAME_COMPONENT(Part)
 public:
  float weight = 1.f;
  Ref<Transform> anchor;
  void Reflect(FieldVisitor& v) override {
    Visit(v, "weight", weight);
    Visit(v, "anchor", anchor);
  }
};

// Per-frame work of the size game components do: read time, move a little.
class Spinner : public Component {
  GAME_COMPONENT(Spinner)
 public:
  float speed = 30.f;
  float angle = 0.f;
  static inline Event<int> PulseAction{"Spinner.PulseAction"};
  int pulses = 0;
  void Update() override {
    angle += speed * Time::deltaTime;
    if (angle > 360.f) angle -= 360.f;
  }
  void OnPulse(int n) { pulses += n; }
};

// 200 objects in a 4-ary tree, each with a Part pointing at its parent; every tenth also spins.
struct Prefab {
  std::vector<std::unique_ptr<GameObject>> nodes;
  GameObject* root() const { return nodes.front().get(); }
  Prefab() {
    for (int i = 0; i < 200; ++i) {
      nodes.push_back(GameObject::CreateDetached(i == 0 ? "Enemy" : "Part"));
      GameObject* g = nodes.back().get();
      auto* part = g->AddComponent<Part>();
      if (i > 0) {
        GameObject* parent = nodes[static_cast<size_t>((i - 1) / 4)].get();
        g->transform().SetParent(&parent->transform(), false);
        g->transform().SetLocalPosition({0.1f * static_cast<float>(i % 4), 0.2f, 0.f});
        part->anchor = &parent->transform();
      }
      if (i % 10 == 0) g->AddComponent<Spinner>();
    }
  }
};

// Instantiate a prefab, run its first frame (Start, Update), destroy it at the end of the frame.
void BM_InstantiateDestroyPrefab200(benchmark::State& state) {
  Time::Reset();
  Scene scene;
  Prefab prefab;
  const uint64_t before = AllocCounter::Allocations();
  for (auto _ : state) {
    GameObject* copy = scene.Instantiate(*prefab.root(), {1.f, 0.f, 2.f}, Math::Euler(0.f, 90.f, 0.f));
    scene.Update();
    scene.LateUpdate();
    Destroy(copy);
    scene.FlushDestroys();
  }
  state.counters["allocs/op"] = AllocCounter::PerIteration(state, before);
  state.counters["objects/op"] = 200;
}
BENCHMARK(BM_InstantiateDestroyPrefab200)->Unit(benchmark::kMicrosecond);

void BM_UpdateDispatch1000(benchmark::State& state) {
  Time::Reset();
  Scene scene;
  for (int i = 0; i < 1000; ++i) scene.CreateGameObject("spinner")->AddComponent<Spinner>();
  scene.Update();  // runs the Starts
  const uint64_t before = AllocCounter::Allocations();
  for (auto _ : state) scene.Update();
  state.counters["allocs/frame"] = AllocCounter::PerIteration(state, before);
  state.counters["components"] = 1000;
}
BENCHMARK(BM_UpdateDispatch1000)->Unit(benchmark::kMicrosecond);

Routine EveryFrame(Spinner* s) {
  for (;;) {
    co_await NextFrame();
    s->angle += 1.f;
  }
}
Routine Poll(Spinner* s) {
  for (;;) {
    co_await Delay(250);
    Spinner::PulseAction.Raise(1);
    co_await RealSeconds(0.1f);
  }
}

// A whole frame of a busy scene: 1,000 updating components, 100 routines, 100 endless tweens and an
// event raised to 10 handlers several times a frame. Steady state must not touch the heap.
void BM_SteadyFrame(benchmark::State& state) {
  Time::Reset();
  Scene scene;
  FrameLoop loop(scene);
  RoutineRunner routines;
  TweenRunner tweens;
  loop.AddService(&routines);
  loop.AddService(&tweens);
  std::vector<Spinner*> spinners;
  for (int i = 0; i < 1000; ++i) spinners.push_back(scene.CreateGameObject("spinner")->AddComponent<Spinner>());
  for (int i = 0; i < 10; ++i) Spinner::PulseAction.Add(spinners[static_cast<size_t>(i)], &Spinner::OnPulse);
  for (int i = 0; i < 50; ++i) {
    StartRoutine(EveryFrame(spinners[static_cast<size_t>(i)]), spinners[static_cast<size_t>(i)]);
    StartRoutine(Poll(spinners[static_cast<size_t>(i + 50)]), spinners[static_cast<size_t>(i + 50)]);
  }
  for (int i = 0; i < 100; ++i)
    Tween::LocalMoveY(spinners[static_cast<size_t>(i)]->transform(), 1.f, 0.5f).SetLoops(-1, LoopType::Yoyo);
  for (int i = 0; i < 120; ++i) loop.Tick(1.f / 60.f, 1.f / 60.f);  // warm: every buffer at its size
  const uint64_t before = AllocCounter::Allocations();
  for (auto _ : state) {
    loop.Tick(1.f / 60.f, 1.f / 60.f);
    for (int k = 0; k < 3; ++k) Spinner::PulseAction.Raise(1);
  }
  state.counters["allocs/frame"] = AllocCounter::PerIteration(state, before);
  for (int i = 0; i < 10; ++i) Spinner::PulseAction.Remove(spinners[static_cast<size_t>(i)], &Spinner::OnPulse);
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);

Routine Blink(Spinner* s, int frames) {
  for (int i = 0; i < frames; ++i) co_await NextFrame();
  s->angle = 0.f;
}

// Short routines started from game code every frame (sound polls, particle busy times): 20 start and
// 20 end per frame. Their frames come from the routine frame pool, so this does not allocate either.
void BM_RoutineChurn(benchmark::State& state) {
  Time::Reset();
  Scene scene;
  FrameLoop loop(scene);
  RoutineRunner routines;
  loop.AddService(&routines);
  std::vector<Spinner*> spinners;
  for (int i = 0; i < 100; ++i) spinners.push_back(scene.CreateGameObject("s")->AddComponent<Spinner>());
  size_t next = 0;
  auto frame = [&] {
    for (int k = 0; k < 20; ++k, ++next) {
      Spinner* s = spinners[next % spinners.size()];
      StartRoutine(Blink(s, 1 + static_cast<int>(next % 5)), s);
    }
    loop.Tick(1.f / 60.f, 1.f / 60.f);
  };
  for (int i = 0; i < 60; ++i) frame();
  const uint64_t before = AllocCounter::Allocations();
  for (auto _ : state) frame();
  state.counters["allocs/frame"] = AllocCounter::PerIteration(state, before);
  state.counters["running"] = static_cast<double>(routines.RunningCount());
}
BENCHMARK(BM_RoutineChurn)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
