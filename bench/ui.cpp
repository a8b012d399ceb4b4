// The UI's cost per frame with a full game canvas (and with a battle's world-space bars beside it): layout,
// vertex building and (with GL) the draw, plus heap allocations per steady-state frame (expected 0).
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/app/SdlApp.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRenderer.h"

namespace {
// Counts calls to the replaced operator new from whichever thread makes them. Relaxed order is
// enough, since the benchmarks only take the difference of two totals and no other data hangs on
// the counter.
std::atomic<long> gAllocations{0};
}

// Replaces the global allocator for the whole program, so what the standard containers and the UI
// code get through new is counted too. A zero-byte request becomes one byte: malloc(0) may return
// null, which would then be thrown as bad_alloc although new has to hand back a real pointer.
void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Forwards to the single-object form, so an array counts as one allocation, not two.
void* operator new[](std::size_t n) { return operator new(n); }
// Memory comes from malloc above, so this and the other delete forms must end in free; the sized
// ones ignore the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {
// The busiest screen the game has: the info bar, the heroes grid (nine tiles with level, progress
// and a marker), the settings window's toggles and buttons, the game panel's joystick.
struct FullCanvas {
  // Declared first, so it is destroyed last, after the input. The raw pointers below refer to
  // components made in this scene, and nothing here deletes them.
  Scene scene;
  UiInput input;
  Canvas* canvas = nullptr;
  Text* coins = nullptr;
  Slider* bar = nullptr;
  RectTransform* flyingCoin = nullptr;
  // Reported as counters. They count calls to Img and Label only: the constructor makes 58
  // controls and 24 labels, and bare Rects and the joystick area's image are left out.
  int controls = 0, labels = 0;

  RectTransform* Rect(const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    GameObject* go = scene.CreateGameObject(name, parent);
    auto* r = go->AddComponent<RectTransform>();
    // Both anchors sit on one point, so sizeDelta is the rect's actual size. A caller that wants
    // stretching moves anchorMax afterwards, as the slider fills do.
    r->anchorMin = r->anchorMax = anchor;
    r->sizeDelta = size;
    r->SetAnchoredPosition(pos);
    return r;
  }
  Image* Img(const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, BuiltinSprite s) {
    auto* i = Rect(name, parent, anchor, pos, size)->gameObject().AddComponent<Image>();
    i->SetSprite(Sprite::Builtin(s));
    // Slicing keeps the corners of a rounded rect in shape at different sizes; the other sprites
    // are drawn whole. Callers can override the choice, as the background does.
    i->type = s == BuiltinSprite::RoundedRect ? ImageType::Sliced : ImageType::Simple;
    ++controls;
    return i;
  }
  Text* Label(Transform* parent, const char* s, int size) {
    auto* t = Rect("Label", parent, {0.5f, 0.5f}, {0.f, 0.f}, {260.f, 70.f})->gameObject().AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    ++labels;
    return t;
  }

  FullCanvas() {
    GameObject* root = scene.CreateGameObject("Canvas");
    canvas = root->AddComponent<Canvas>();
    Transform* top = &root->transform();
    Img("Background", top, {0.5f, 0.5f}, {0.f, 0.f}, {1080.f, 1920.f}, BuiltinSprite::RoundedRect)->type = ImageType::Simple;
    Image* infoBar = Img("InfoBar", top, {0.5f, 1.f}, {0.f, -80.f}, {1000.f, 120.f}, BuiltinSprite::RoundedRect);
    coins = Label(&infoBar->transform(), "$1,250", 56);
    coins->outline = true;
    Img("Settings", &infoBar->transform(), {1.f, 0.5f}, {-70.f, 0.f}, {100.f, 100.f}, BuiltinSprite::Circle)
        ->gameObject().AddComponent<Button>();
    flyingCoin = Img("Coin", top, {0.5f, 0.5f}, {0.f, 0.f}, {60.f, 60.f}, BuiltinSprite::Circle)->rectTransform();

    // Three cells of 300 and two gaps of 30 make exactly 960, so the nine tiles form three rows of
    // three.
    RectTransform* grid = Rect("Grid", top, {0.5f, 0.5f}, {0.f, 100.f}, {960.f, 960.f});
    auto* g = grid->gameObject().AddComponent<GridLayoutGroup>();
    g->cellSize = {300.f, 300.f};
    g->spacing = {30.f, 30.f};
    for (int i = 0; i < 9; ++i) {
      // The 1 by 1 size is only a placeholder, because the grid group gives the tile its cell
      // size.
      Image* tile = Img("Tile", &grid->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {1.f, 1.f}, BuiltinSprite::RoundedRect);
      tile->gameObject().AddComponent<Button>();
      Img("Icon", &tile->transform(), {0.5f, 0.5f}, {0.f, 30.f}, {160.f, 160.f}, BuiltinSprite::Circle);
      Label(&tile->transform(), ("Level " + std::to_string(i + 1)).c_str(), 40);
      Image* track = Img("Progress", &tile->transform(), {0.5f, 0.f}, {0.f, 40.f}, {240.f, 36.f}, BuiltinSprite::RoundedRect);
      auto* s = track->gameObject().AddComponent<Slider>();
      // With anchors from 0,0 to 1,1 and no extra size the fill covers its track, and the slider
      // then drives it through fillRect. The starting values run from 0 in the first tile to 0.8
      // in the ninth.
      Image* fill = Img("Fill", &track->transform(), {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, BuiltinSprite::RoundedRect);
      fill->rectTransform()->anchorMax = {1.f, 1.f};
      s->fillRect.Set(fill->rectTransform());
      s->SetValue(0.1f * i);
      // Only the first tile's slider is kept, as the bar that Animate moves.
      if (i == 0) bar = s;
      Label(&track->transform(), "3/4", 28);
      Img("Ahtung", &tile->transform(), {1.f, 1.f}, {-30.f, -30.f}, {50.f, 50.f}, BuiltinSprite::Circle);
    }
    for (int i = 0; i < 3; ++i) {
      Image* box = Img("Toggle", top, {0.5f, 0.f}, {-300.f + i * 300.f, 520.f}, {110.f, 110.f}, BuiltinSprite::RoundedRect);
      auto* t = box->gameObject().AddComponent<Toggle>();
      t->graphic.Set(Img("Check", &box->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {90.f, 90.f}, BuiltinSprite::Checkmark));
      Label(&box->transform(), i == 0 ? "Music" : i == 1 ? "Sound" : "Vibration", 36);
    }
    Image* save = Img("Save", top, {0.5f, 0.f}, {0.f, 380.f}, {400.f, 130.f}, BuiltinSprite::RoundedRect);
    save->gameObject().AddComponent<Button>();
    Label(&save->transform(), "Save", 56);
    Text* version = Label(top, "ver.1.0.0", 30);
    // Label puts its text at the parent's centre, so this one is moved afterwards. Half of the
    // 1920 height is 960, which leaves it 60 above the bottom edge.
    version->rectTransform()->SetAnchoredPosition({0.f, -900.f});

    RectTransform* area = Rect("JoystickArea", top, {0.5f, 0.f}, {0.f, 150.f}, {1080.f, 300.f});
    // Fully transparent, so the area covers the lower screen without showing. It is added directly
    // rather than through Img, so it is not counted as a control.
    area->gameObject().AddComponent<Image>()->color.a = 0.f;
    auto* stick = area->gameObject().AddComponent<Joystick>();
    stick->floating = false;
    Image* ring = Img("Ring", &area->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {300.f, 300.f}, BuiltinSprite::Ring);
    stick->background.Set(ring->rectTransform());
    stick->handle.Set(Img("Handle", &ring->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {130.f, 130.f}, BuiltinSprite::Circle)->rectTransform());
    scene.Update();
  }

  // What changes in a typical frame: the loading bar moves, a coin flies, a finger steers.
  void Animate(int frame) {
    // Runs from 0 to 0.99 and wraps: frame 250 gives 0.5.
    bar->SetValue(static_cast<float>(frame % 100) / 100.f);
    // The position is computed from the frame number, not added up, so x stays within 300 to 499
    // however long the benchmark runs; frame 250 gives 350.
    flyingCoin->transform().SetPosition(glm::vec3(300.f + frame % 200, 900.f, 0.f));
  }
};

void BM_UiFrameHeadless(benchmark::State& state) {
  FullCanvas c;
  UiRenderer ui;
  // Warm-up frames let buffers and caches grow before counting starts, so the counter shows the
  // steady state only.
  for (int i = 0; i < 10; ++i) {
    c.Animate(i);
    ui.Build(1080, 1920);
  }
  // Read after the canvas is built and warmed up. From here everything in the loop counts, Animate
  // and input handling included.
  const long before = gAllocations.load();
  int frame = 0;
  for (auto _ : state) {
    c.Animate(frame++);
    c.input.OnInput(1.f / 60.f);
    benchmark::DoNotOptimize(ui.Build(1080, 1920).vertices().data());
  }
  // frame equals the number of iterations, so this is a mean: one allocation in 100 frames shows
  // as 0.01.
  state.counters["allocs_per_frame"] = static_cast<double>(gAllocations.load() - before) / static_cast<double>(frame);
  state.counters["controls"] = c.controls;
  state.counters["labels"] = c.labels;
  state.counters["vertices"] = static_cast<double>(ui.mesh().vertices().size());
  state.counters["batches"] = static_cast<double>(ui.mesh().batches().size());
}
BENCHMARK(BM_UiFrameHeadless)->Unit(benchmark::kMicrosecond);

// The coin counter changing every frame (a worst case: the label is laid out again each time).
void BM_UiFrameCounterChanging(benchmark::State& state) {
  FullCanvas c;
  UiRenderer ui;
  // The warm-up shows each string at least twice. It ends on index 1 and the loop starts at index
  // 0, so the text differs from the previous one on the first timed frame too.
  static const char* values[] = {"$1,250", "$1,300", "$1,350", "$1,400"};
  for (int i = 0; i < 10; ++i) {
    c.coins->SetText(values[i % 4]);
    ui.Build(1080, 1920);
  }
  const long before = gAllocations.load();
  int frame = 0;
  for (auto _ : state) {
    c.coins->SetText(values[frame++ % 4]);
    benchmark::DoNotOptimize(ui.Build(1080, 1920).vertices().data());
  }
  state.counters["allocs_per_frame"] = static_cast<double>(gAllocations.load() - before) / static_cast<double>(frame);
}
BENCHMARK(BM_UiFrameCounterChanging)->Unit(benchmark::kMicrosecond);

// The same frame drawn with GL ES 3 into an offscreen target (CPU time of the draw calls and uploads;
// the GPU's own work is waited for outside the timed part).
void BM_UiFrameGl(benchmark::State& state) {
  // Multiplies before dividing: 270 * 16 / 9 is 480, while 16 / 9 first would truncate to 1 and
  // give a square.
  const int w = static_cast<int>(state.range(0)), h = w * 16 / 9;
  SdlAppConfig cfg;
  cfg.headless = true;
  cfg.width = w;
  cfg.height = h;
  // Created before the canvas and the renderer, so it is destroyed after them and the GL context
  // outlives what the renderer holds.
  SdlApp app(cfg);
  if (!app.hasGl()) {
    state.SkipWithError("no GL ES 3 context");
    return;
  }
  FullCanvas c;
  UiRenderer ui;
  for (int i = 0; i < 10; ++i) {
    c.Animate(i);
    ui.Draw(w, h);
  }
  // Drains the warm-up's GPU work, so it does not spill into the first timed frame.
  glFinish();
  const long before = gAllocations.load();
  int frame = 0;
  for (auto _ : state) {
    c.Animate(frame++);
    ui.Draw(w, h);
    // Waiting each frame stops work from queueing up in the driver and stalling a later draw. The
    // pause affects time only; allocations are still counted.
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  state.counters["allocs_per_frame"] = static_cast<double>(gAllocations.load() - before) / static_cast<double>(frame);
  state.counters["draw_calls"] = ui.lastDrawCalls();
}
BENCHMARK(BM_UiFrameGl)->Arg(270)->Arg(1080)->Unit(benchmark::kMicrosecond);

// The full canvas with a battle's bars above it: 12 characters, each a world-space canvas with a health bar
// and a charge bar (two sliders over tracks), moving and losing health every frame.
void BM_UiFrameWithWorldBars(benchmark::State& state) {
  FullCanvas c;
  std::vector<Slider*> sliders;
  std::vector<Transform*> characters;
  for (int i = 0; i < 12; ++i) {
    GameObject* ch = c.scene.CreateGameObject("Character");
    // Four columns and three rows, 3 units apart: character 7 stands at x 9, z 3.
    ch->transform().SetPosition(glm::vec3(float(i % 4) * 3.f, 0.f, float(i / 4) * 3.f));
    characters.push_back(&ch->transform());
    GameObject* ui = c.scene.CreateGameObject("UI", &ch->transform());
    ui->transform().SetLocalPosition({0.f, 2.5f, 0.f});
    // Turns canvas units into world units: the 200 by 50 canvas becomes 2 by 0.5.
    ui->transform().SetLocalScale(glm::vec3(0.01f));
    Canvas* canvas = ui->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    // The rect is fetched, not added, so this relies on the Canvas having brought one and must
    // come after it.
    ui->GetComponent<RectTransform>()->sizeDelta = {200.f, 50.f};
    for (int b = 0; b < 2; ++b) {
      // Bar 0 is 28 high at 9 and bar 1 is 18 high at -14, so around their centres they meet at -5
      // and both fit in the canvas's 50.
      Image* track = c.Img("Bar", &ui->transform(), {0.5f, 0.5f}, {0.f, b ? -14.f : 9.f}, {190.f, b ? 18.f : 28.f},
                           BuiltinSprite::RoundedRect);
      track->type = ImageType::Sliced;
      auto* s = track->gameObject().AddComponent<Slider>();
      // These bars only display a value, so they take no input and have no state transition.
      s->interactable = false;
      s->transition = Transition::None;
      Image* fill = c.Img("Fill", &track->transform(), {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, BuiltinSprite::RoundedRect);
      fill->type = ImageType::Sliced;
      fill->rectTransform()->anchorMax = {1.f, 1.f};
      s->fillRect.Set(fill->rectTransform());
      sliders.push_back(s);
    }
  }
  // The constructor's update ran before the characters existed, so the scene is updated again.
  c.scene.Update();
  UiRenderer ui;
  auto frame = [&](int f) {
    c.Animate(f);
    // Each slider runs 7 steps ahead of the one before, so they do not all show the same value:
    // slider 5 at frame 80 gives 115 % 100, or 0.15.
    for (size_t i = 0; i < sliders.size(); ++i) sliders[i]->SetValue(float((f + int(i) * 7) % 100) / 100.f);
    // The steps are -0.01, 0 and 0.01 in turn. They cancel out every three frames, so the
    // characters keep moving yet do not drift away in a long run.
    for (size_t i = 0; i < characters.size(); ++i)
      characters[i]->SetPosition(characters[i]->position() + glm::vec3(0.01f * float(f % 3 - 1), 0.f, 0.f));
  };
  for (int i = 0; i < 10; ++i) {
    frame(i);
    ui.Build(1080, 1920);
  }
  const long before = gAllocations.load();
  int f = 0;
  for (auto _ : state) {
    frame(f++);
    benchmark::DoNotOptimize(ui.Build(1080, 1920).vertices().data());
  }
  state.counters["allocs_per_frame"] = static_cast<double>(gAllocations.load() - before) / static_cast<double>(f);
  state.counters["world_canvases"] = static_cast<double>(ui.worldDraws().size());
  state.counters["world_vertices"] = static_cast<double>(ui.worldMesh().vertices().size());
}
BENCHMARK(BM_UiFrameWithWorldBars)->Unit(benchmark::kMicrosecond);

// Routing one tap through the canvas to a button.
void BM_UiTap(benchmark::State& state) {
  FullCanvas c;
  UiRenderer ui;
  ui.Build(1080, 1920);
  int clicks = 0;
  Button* b = c.scene.Find("Save")->GetComponent<Button>();
  b->onClick.AddListener([&clicks] { ++clicks; });
  // The button's centre: half of 1080 across, and 380 up from the bottom edge it is anchored to.
  // The toggles start at 465 and the joystick area ends at 300, so neither covers it.
  const glm::vec2 at(540.f, 380.f);
  for (auto _ : state) {
    c.input.PointerDown(0, at);
    c.input.PointerUp(0, at);
  }
  // Each iteration must click exactly once; otherwise the time would describe taps that missed,
  // and the result is reported as an error.
  if (clicks != static_cast<int>(state.iterations())) state.SkipWithError("taps did not click");
}
BENCHMARK(BM_UiTap)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
