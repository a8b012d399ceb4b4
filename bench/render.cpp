// Rendering cost of a busy level: 2,000 mesh renderers in 40 shared materials, a tenth of them moving.
// Reports draw calls, CPU time to plan and submit a frame, and whole offscreen frames on this machine's GL.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/app/SdlApp.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderSettings.h"

// Counts this program's heap allocations, so a steady frame can be shown to make none.
namespace {
std::atomic<long> gAllocations{0};
}
void* operator new(size_t n) {
  ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {
constexpr int kRenderers = 2000, kMaterials = 40;

struct BusyScene {
  Scene scene;
  std::vector<Transform*> moving;

  BusyScene() {
    GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 58, -44});
    cam->transform().LookAt({0, 0, 0});
    cam->AddComponent<Camera>()->fieldOfView = 60.f;
    GameObject* sun = scene.CreateGameObject("Sun");
    sun->transform().SetRotation(Math::Euler(50, 60, 0));
    sun->AddComponent<Light>();
    scene.CreateGameObject("Settings")->AddComponent<RenderSettings>();
    GameObject* floor = scene.CreateGameObject("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->transform().SetLocalScale({44, 1, 44});
    floor->AddComponent<MeshFilter>()->SetMesh("builtin:box");
    floor->AddComponent<MeshRenderer>()->SetSharedMaterial("bench/m0");

    const char* meshes[] = {"builtin:box", "builtin:sphere", "builtin:cylinder", "builtin:capsule", "builtin:cone"};
    for (int m = 0; m < kMaterials; ++m)
      Material::Get("bench/m" + std::to_string(m))
          ->SetColor({0.3f + 0.6f * float(m % 5) / 4.f, 0.3f + 0.6f * float(m / 5 % 4) / 3.f, 0.4f + 0.5f * float(m % 3) / 2.f, 1});
    // A 40 x 40 unit room filled with a 50 x 40 grid of small primitives: the whole room in view.
    for (int i = 1; i < kRenderers; ++i) {
      GameObject* g = scene.CreateGameObject("Prop");
      g->transform().SetPosition({float(i % 50) * 0.8f - 20.f, 0.4f, float(i / 50) * 1.f - 20.f});
      g->transform().SetLocalScale(glm::vec3(0.6f));
      g->AddComponent<MeshFilter>()->SetMesh(meshes[i % 5]);
      g->AddComponent<MeshRenderer>()->SetSharedMaterial("bench/m" + std::to_string(i % kMaterials));
      if (i % 10 == 0) moving.push_back(&g->transform());
    }
  }
  void Animate(int frame) {
    for (size_t i = 0; i < moving.size(); ++i)
      moving[i]->SetLocalRotation(Math::Euler(0, float(frame * 3 + int(i)), 0));
  }
};

void Report(benchmark::State& state, const Renderer& r, long allocations, long frames) {
  state.counters["drawCalls"] = r.stats().drawCalls;
  state.counters["shadowDrawCalls"] = r.stats().shadowDrawCalls;
  state.counters["instances"] = r.stats().instances;
  state.counters["allocsPerFrame"] = frames ? double(allocations) / double(frames) : 0.0;
}

// Planning alone (cull, sort, batch, per-instance data), as every backend does it.
void BM_PlanFrameNull(benchmark::State& state) {
  BusyScene s;
  NullRenderer r(1080, 1920);
  int frame = 0;
  for (int i = 0; i < 5; ++i) s.Animate(frame++), r.RenderFrame();  // warm-up: capacities reach their size
  const long before = gAllocations;
  long frames = 0;
  for (auto _ : state) {
    s.Animate(frame++);
    r.RenderFrame();
    ++frames;
  }
  Report(state, r, gAllocations - before, frames);
}
BENCHMARK(BM_PlanFrameNull)->Unit(benchmark::kMicrosecond);

// glthread: Mesa queues GL calls to a driver thread, as a GPU driver queues commands; without it the
// software GL runs all vertex work inside the draw calls, on the submitting thread.
SdlApp* OffscreenApp(int w, int h, int msaa, bool glthread = false) {
  static std::unique_ptr<SdlApp> app;
  app.reset();
  setenv("mesa_glthread", glthread ? "true" : "false", 1);
  SdlAppConfig cfg;
  cfg.headless = true;
  cfg.width = w;
  cfg.height = h;
  cfg.msaaSamples = msaa;
  app = std::make_unique<SdlApp>(cfg);
  return app->hasGl() ? app.get() : nullptr;
}

// CPU time to plan and submit a 1080x1920 frame to GL; the GPU's work is waited for outside the timing.
void BM_SubmitFrameGl(benchmark::State& state) {
  SdlApp* app = OffscreenApp(1080, 1920, 0, state.range(0) != 0);
  if (!app) return state.SkipWithError("no GL ES 3 context");
  BusyScene s;
  auto& gl = static_cast<GlRenderer&>(app->renderer());
  int frame = 0;
  for (int i = 0; i < 5; ++i) s.Animate(frame++), gl.RenderFrame(), gl.Finish();
  const long before = gAllocations;
  long frames = 0;
  for (auto _ : state) {
    s.Animate(frame++);
    gl.RenderFrame();
    ++frames;
    state.PauseTiming();
    gl.Finish();
    state.ResumeTiming();
  }
  Report(state, gl, gAllocations - before, frames);
}
BENCHMARK(BM_SubmitFrameGl)->ArgName("glthread")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A whole offscreen frame, GPU work included (software GL here), at the phone's 1080x1920.
void BM_WholeFrameGl(benchmark::State& state) {
  const int msaa = int(state.range(0));
  SdlApp* app = OffscreenApp(1080, 1920, msaa);
  if (!app) return state.SkipWithError("no GL ES 3 context");
  BusyScene s;
  auto& gl = static_cast<GlRenderer&>(app->renderer());
  int frame = 0;
  for (int i = 0; i < 3; ++i) s.Animate(frame++), gl.RenderFrame(), gl.Finish();
  for (auto _ : state) {
    s.Animate(frame++);
    gl.RenderFrame();
    gl.Finish();
  }
  Report(state, gl, 0, 0);
  state.counters["msaa"] = msaa;
}
BENCHMARK(BM_WholeFrameGl)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
