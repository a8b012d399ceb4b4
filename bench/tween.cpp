// Tween costs: 1,000 running tweens of mixed kinds per frame, and a frame where tweens keep ending
// and starting with completion actions; both must not allocate in steady state.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocCounter.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"

namespace {
struct Bench {
  Scene scene;
  FrameLoop loop{scene};
  TweenRunner runner;
  std::vector<Transform*> transforms;
  explicit Bench(int objects) {
    Time::Reset();
    loop.AddService(&runner);
    for (int i = 0; i < objects; ++i) transforms.push_back(&scene.CreateGameObject("t")->transform());
  }
  void Frame() { loop.Tick(1.f / 60.f, 1.f / 60.f); }
};

// The mix the game runs: moves, axis moves, jumps, rotations (both modes), scales, shakes, sliders.
void StartMixed(Transform& t, int i, float* sliders) {
  const float d = 0.5f + 0.01f * static_cast<float>(i % 50);
  switch (i % 8) {
    case 0: Tween::LocalMove(t, {1.f, 2.f, 3.f}, d).SetLoops(-1); break;
    case 1: Tween::MoveY(t, 4.f, d).SetEase(Ease::InSine).SetLoops(-1, LoopType::Yoyo); break;
    case 2: Tween::LocalJump(t, {0.f, 0.f, 0.f}, 2.f, 1, 1.5f).SetEase(Ease::InCubic).SetLoops(-1); break;
    case 3: Tween::LocalRotate(t, {0.f, 360.f, 0.f}, d, RotateMode::FastBeyond360).SetLoops(-1); break;
    case 4: Tween::LocalRotate(t, {0.f, 90.f, 0.f}, d).SetLoops(-1, LoopType::Yoyo); break;
    case 5: Tween::Scale(t, 2.f, d).SetLoops(-1, LoopType::Yoyo); break;
    case 6: Tween::ShakePosition(t, 1.f, 0.3f, 10, 90.f, false, true).SetEase(Ease::InOutQuad).SetLoops(-1); break;
    case 7: {
      float* v = &sliders[i];
      Tween::To(&t.gameObject(), [v] { return *v; }, [v](float x) { *v = x; }, 1.f, d).SetLoops(-1);
      break;
    }
  }
}

void BM_Tweens1000Running(benchmark::State& state) {
  Bench b(1000);
  std::vector<float> sliders(1000, 0.f);
  for (int i = 0; i < 1000; ++i) StartMixed(*b.transforms[static_cast<size_t>(i)], i, sliders.data());
  for (int i = 0; i < 60; ++i) b.Frame();
  const uint64_t before = AllocCounter::Allocations();
  for (auto _ : state) b.Frame();
  state.counters["allocs/frame"] = AllocCounter::PerIteration(state, before);
  state.counters["tweens"] = static_cast<double>(b.runner.ActiveCount());
}
BENCHMARK(BM_Tweens1000Running)->Unit(benchmark::kMicrosecond);

// 1,000 short chained tweens: each completion starts the next step on the same object (as attack
// wind-ups start their flights), so about 50 tweens end and 50 start every frame.
struct Chain {
  Transform* t;
  int steps = 0;
  void Next(float duration) {
    const float x = (steps++ % 2) ? 0.f : 1.f;
    Tween::LocalMoveZ(*t, x, duration).SetEase(Ease::InSine).OnComplete([this, duration] { Next(duration); });
  }
};

void BM_TweenChurn1000(benchmark::State& state) {
  Bench b(1000);
  std::vector<Chain> chains(1000);
  for (int i = 0; i < 1000; ++i) {
    chains[static_cast<size_t>(i)].t = b.transforms[static_cast<size_t>(i)];
    chains[static_cast<size_t>(i)].Next(0.2f + 0.2f * static_cast<float>(i % 10) / 10.f);
  }
  for (int i = 0; i < 60; ++i) b.Frame();
  int stepsBefore = 0;
  for (auto& c : chains) stepsBefore += c.steps;
  const uint64_t before = AllocCounter::Allocations();
  for (auto _ : state) b.Frame();
  state.counters["allocs/frame"] = AllocCounter::PerIteration(state, before);
  int steps = 0;
  for (auto& c : chains) steps += c.steps;
  state.counters["completions/frame"] = static_cast<double>(steps - stepsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TweenChurn1000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
