// The game's run loop in the browser: the page's canvas, the frame loop on requestAnimationFrame
// (emscripten_set_main_loop, never blocking), pause and save when the page is hidden, and the small status
// object the page and its tests read (window.gameStatus; see web/README.md).
#include <emscripten.h>
#include <emscripten/heap.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>

#include "platform/app/Engine.h"
#include "platform/app/GameRunner.h"
#include "platform/app/World.h"
#include "platform/app/web/WebApp.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/device/Analytics.h"
#include "platform/prefs/web/WebPrefStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRenderer.h"

GameHooks& GetGameHooks() {
  static GameHooks hooks;
  return hooks;
}

namespace {
constexpr float kFrameDt = 1.f / 60.f;
// A simulation without drawing runs as many frames as fit in this much of each animation frame.
constexpr double kSimulateBudgetMs = 12.0;

// Stands in the frame loop for the renderer, so a frame can step the world without drawing it.
struct DrawGate : FrameService {
  Renderer* renderer = nullptr;
  bool draw = true;
  void OnRender() override {
    if (draw) renderer->OnRender();
  }
};

// The bot plays in fixed frames; where drawing is slower than that (a software rasteriser), frames of the
// world are caught up without drawing, up to this many a displayed frame and this much time for them.
constexpr int kMaxCatchUpSteps = 30;
constexpr double kCatchUpBudgetMs = 25.0;

struct WebRun {
  std::unique_ptr<WebApp> app;
  std::unique_ptr<World> world;
  Engine engine;
  DrawGate gate;
  CommandLine run;
  double last = 0.0;
  long frames = 0;
  bool paused = false;
  bool finished = false;
  // Analytics lines already echoed to the console.
  size_t analyticsBytes = 0;
  int analyticsSent = 0;
  // The cost of each world step (ms) with what it was doing, the latest kStepRing of them, for the
  // benchmarks; taken at start-up, so recording a frame never allocates.
  std::unique_ptr<FrameTimes> frameTimes;
};
constexpr size_t kStepRing = 1 << 16;
WebRun* gRun = nullptr;

EM_JS(void, JsStatus,
      (double frames, double gameTime, int paused, int finished, double written, double flushed, int refused,
       double heapBytes, double heapUsed),
      {
        const s = window.gameStatus || (window.gameStatus = {});
        s.frames = frames;
        s.gameTime = gameTime;
        s.paused = !!paused;
        s.finished = !!finished;
        s.savesWritten = written;
        s.savesFlushed = flushed;
        s.storageRefused = !!refused;
        s.heapBytes = heapBytes;
        s.heapUsed = heapUsed;
        if (!s.ready) { s.ready = true; if (Module.onGameReady) Module.onGameReady(); }
      });
// Each event keeps the heap in use when it arrived, so a run's memory can be read level by level.
EM_JS(void, JsAnalytics, (const char* line, double heapUsed, double frames), {
  const text = UTF8ToString(line);
  console.log("analytics " + text);
  const s = window.gameStatus || (window.gameStatus = {});
  const e = JSON.parse(text);
  e.heapUsed = heapUsed;
  e.frame = frames;
  (s.events || (s.events = [])).push(e);
});

void UpdateSafeArea();

WebPrefStore* Prefs() { return dynamic_cast<WebPrefStore*>(gRun ? gRun->engine.prefs : nullptr); }

void PushStatus() {
  const WebPrefStore* p = Prefs();
  const struct mallinfo mi = mallinfo();
  JsStatus(static_cast<double>(gRun->frames), Time::time, gRun->paused ? 1 : 0, gRun->finished ? 1 : 0,
           p ? static_cast<double>(p->writtenGeneration()) : 0.0, p ? static_cast<double>(p->flushedGeneration()) : 0.0,
           p && p->storageRefused() ? 1 : 0, static_cast<double>(emscripten_get_heap_size()),
           static_cast<double>(mi.uordblks));
}

// The analytics sink writes its JSON lines to the data folder when it sends; the new lines are echoed to
// the console, so the browser shows what the desktop's file holds.
void EchoAnalytics() {
  Analytics* a = gRun->engine.analytics;
  if (!a || a->sentCount() == gRun->analyticsSent) return;
  gRun->analyticsSent = a->sentCount();
  std::ifstream f(a->filePath(), std::ios::binary);
  if (!f) return;
  f.seekg(static_cast<std::streamoff>(gRun->analyticsBytes));
  std::string line;
  while (std::getline(f, line)) {
    gRun->analyticsBytes += line.size() + 1;
    if (!line.empty())
      JsAnalytics(line.c_str(), static_cast<double>(mallinfo().uordblks), static_cast<double>(gRun->frames));
  }
}

void Finish() {
  WebRun& r = *gRun;
  r.finished = true;
  emscripten_cancel_main_loop();
  r.world->Pause(true);
  r.world->Quit();
  GameHooks& hooks = GetGameHooks();
  if (hooks.onFinished) hooks.onFinished(*r.world);
  std::printf("game: ran %ld frames (%.1f s of game time)\n", r.frames, Time::time);
  std::fflush(stdout);
  EchoAnalytics();
  PushStatus();
}

// One step of the world; false when the run is over.
bool Step(float dt) {
  WebRun& r = *gRun;
  // Timed with the frame hook (the bot), as a native run's frames per wall second count it.
  const double t0 = emscripten_get_now();
  r.world->loop().Tick(dt, dt);
  ++r.frames;
  GameHooks& hooks = GetGameHooks();
  const bool going = !hooks.onFrame || hooks.onFrame(*r.world);
  r.frameTimes->Add(static_cast<float>(emscripten_get_now() - t0), hooks.frameTag ? hooks.frameTag() : FrameTag{});
  return going;
}

void Frame() {
  WebRun& r = *gRun;
  if (r.finished) return;
  if (r.app) r.app->PollEvents();
  // The insets change with a rotation or a resize; reading them costs a style lookup, so twice a second.
  if (r.frames % 30 == 0) UpdateSafeArea();
  // A hidden page stands still: no simulation, no sound (the page suspends its audio), no frames counted.
  if (r.paused) return;
  bool going = true;
  if (!r.app) {
    const double start = emscripten_get_now();
    do going = Step(kFrameDt);
    while (going && emscripten_get_now() - start < kSimulateBudgetMs);
  } else {
    const double now = r.app->Now();
    if (!r.run.autoplay) {
      // A player's frames follow the clock; a long hitch (a tab switch) never becomes one huge step.
      const float dt = static_cast<float>(std::clamp(now - r.last, 1e-4, 0.1));
      r.last = now;
      going = Step(dt);
    } else {
      // The bot plays in fixed frames, as it does offscreen, so a seeded run is the same run everywhere;
      // the frames owed since the last display are stepped undrawn, and the last one is drawn.
      const int owed = std::clamp(static_cast<int>((now - r.last) / kFrameDt), 1, kMaxCatchUpSteps);
      r.last = owed == kMaxCatchUpSteps ? now : r.last + owed * kFrameDt;
      const double start = emscripten_get_now();
      r.gate.draw = false;
      for (int i = 1; i < owed && going && emscripten_get_now() - start < kCatchUpBudgetMs; ++i) going = Step(kFrameDt);
      r.gate.draw = true;
      if (going) going = Step(kFrameDt);
    }
  }
  EchoAnalytics();
  PushStatus();
  if (!going) Finish();
}

// The page's env(safe-area-inset-*) as read from its probe element, in CSS pixels: left, right, top, bottom.
EM_JS(void, JsSafeInsets, (float* out), {
  const probe = document.getElementById("safe-area");
  const v = [0, 0, 0, 0];
  if (probe) {
    const cs = getComputedStyle(probe);
    v[0] = parseFloat(cs.paddingLeft) || 0;
    v[1] = parseFloat(cs.paddingRight) || 0;
    v[2] = parseFloat(cs.paddingTop) || 0;
    v[3] = parseFloat(cs.paddingBottom) || 0;
  }
  for (let i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = v[i];
});

void UpdateSafeArea() {
  WebRun& r = *gRun;
  if (!r.app || !r.engine.uiRenderer) return;
  float css[4] = {0, 0, 0, 0};
  JsSafeInsets(css);
  const float k = r.app->pixelRatio();
  r.engine.uiRenderer->safeInsets = SafeInsets{css[0] * k, css[1] * k, css[2] * k, css[3] * k};
}

EM_JS(void, JsSetAudioPaused, (int paused), {
  if (Module.gameAudioPaused) Module.gameAudioPaused(!!paused);
});

void SetPaused(bool paused) {
  WebRun& r = *gRun;
  if (paused == r.paused || r.finished) return;
  r.paused = paused;
  // Pausing is what a phone does to an app sent to the background: the game saves its profile here.
  r.world->Pause(paused);
  // A hidden page may be closed without another word: everything held is written and flushed now, even
  // when the game's own save found nothing changed.
  if (paused && r.engine.prefs) r.engine.prefs->Save();
  JsSetAudioPaused(paused ? 1 : 0);
  if (!paused && r.app) r.last = r.app->Now();
  Log::Write("app: page %s", paused ? "hidden: paused" : "shown: resumed");
  PushStatus();
}
}  // namespace

// The page's status refreshed outside a frame (a flush completing while the page is hidden).
extern "C" EMSCRIPTEN_KEEPALIVE void GameWebPushStatus() {
  if (gRun && gRun->world) PushStatus();
}

namespace {
// "UI/Safe/Result/Content" from the scene's roots, child by child; a plain name is the first of that name.
GameObject* FindByPath(Scene& scene, std::string_view path) {
  if (path.find('/') == std::string_view::npos) return scene.Find(path);
  GameObject* at = nullptr;
  while (!path.empty()) {
    const size_t cut = path.find('/');
    const std::string_view part = path.substr(0, cut);
    path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
    GameObject* next = nullptr;
    if (!at) {
      for (GameObject* root : scene.roots())
        if (root->name == part) next = root;
    } else {
      for (Transform* c : at->transform().children())
        if (c->gameObject().name == part) next = &c->gameObject();
    }
    if (!next) return nullptr;
    at = next;
  }
  return at;
}
}  // namespace

// For the page's tests: the object at that path (or the first of that name), as JSON: whether it is shown, its world position,
// and for a UI rectangle its centre in CSS pixels (the page's touch coordinates) and, for a button,
// whether it takes a tap. {"found":false} when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* GameWebFind(const char* name) {
  static std::string out;
  GameObject* o = gRun && gRun->world ? FindByPath(gRun->world->scene(), name ? name : "") : nullptr;
  if (!o) return out = "{\"found\":false}", out.c_str();
  const glm::vec3 p = o->transform().position();
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, "{\"found\":true,\"shown\":%s,\"position\":[%.4f,%.4f,%.4f]",
                        o->activeInHierarchy() ? "true" : "false", p.x, p.y, p.z);
  if (const RectTransform* rect = o->GetComponent<RectTransform>()) {
    glm::vec3 c[4];
    rect->GetWorldCorners(c);
    const float ratio = gRun->app ? gRun->app->pixelRatio() : 1.f;
    // UI space has y up from the bottom of the canvas screen; the page's pointers have y down.
    const float h = Canvas::ScreenSize().y;
    n += std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n),
                       ",\"rect\":[%.2f,%.2f,%.2f,%.2f]", c[0].x / ratio, (h - c[2].y) / ratio, c[2].x / ratio,
                       (h - c[0].y) / ratio);
  }
  if (const Button* b = o->GetComponent<Button>()) {
    // A press is taken only once the control's panel has opened (a panel ignores presses while it opens),
    // so a test taps when this says so, as a player whose first tap did nothing would tap again.
    bool opening = false;
    for (const Transform* t = &o->transform(); t && !opening; t = t->parent()) {
      const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
      opening = g && g->enabled() && g->IgnoresPresses();
    }
    n += std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), ",\"interactable\":%s,\"takesTaps\":%s",
                       b->IsInteractable() ? "true" : "false", b->IsInteractable() && !opening ? "true" : "false");
  }
  std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), "}");
  return out = buf, out.c_str();
}

// The latest world steps for the benchmarks, as the native game's --frame-times writes them: CSV of
// "frame,level,room,battle,ms", oldest first. The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* GameWebFrameTimes() {
  static std::string out;
  out = gRun && gRun->frameTimes ? gRun->frameTimes->Csv() : std::string();
  return out.c_str();
}

// The stored value of a preference (the page's tests read the saved profile), "" when unset.
extern "C" EMSCRIPTEN_KEEPALIVE const char* GameWebPref(const char* key) {
  static std::string out;
  out = gRun && gRun->engine.prefs ? gRun->engine.prefs->GetString(key ? key : "") : std::string();
  return out.c_str();
}

int RunGame(const CommandLine& cmd) {
  if (cmd.seed) Random::Seed(*cmd.seed);
  static WebRun run;
  gRun = &run;
  run.frameTimes = std::make_unique<FrameTimes>(kStepRing);
  run.run = cmd;
  if (!cmd.simulate) run.app = std::make_unique<WebApp>();
  run.world = std::make_unique<World>();
  EngineOptions eo;
  eo.dataDir = cmd.dataDir;
  eo.assetsRoot = cmd.assetsDir;
  eo.filePrefs = true;
  eo.audio = true;
  eo.mute = cmd.mute || cmd.simulate;
  eo.logFile = true;
  eo.renderer = run.app ? &run.app->renderer() : nullptr;
  eo.width = run.app ? run.app->drawableWidth() : cmd.width;
  eo.height = run.app ? run.app->drawableHeight() : cmd.height;
  run.engine = InstallEngine(*run.world, eo);
  if (run.app) {
    // The renderer is the loop's last service (the engine adds it last), so the gate takes its place.
    run.gate.renderer = &run.app->renderer();
    run.world->loop().RemoveService(&run.app->renderer());
    run.world->loop().AddService(&run.gate);
  }
  UiInput* input = run.engine.input;
  auto feed = [input](const InputEvent& e) { input->Handle(e); };
  if (run.app) {
    run.app->onInput = feed;
    run.app->onPause = [](bool paused) { SetPaused(paused); };
  }
  GameHooks& hooks = GetGameHooks();
  run.engine.assets->SetWholeGame(true);
  if (hooks.onEngineInstalled) hooks.onEngineInstalled(*run.world, run.engine);
  LoadResult r = run.engine.assets->LoadScene(kMainScenePath, run.world->scene());
  if (!r.ok()) {
    r.Print();
    std::fprintf(stderr, "game: the game data has %zu error(s)\n", r.errors.size());
    return 1;
  }
  std::printf("game: scene %s loaded (%zu objects), %s, seed %llu\n", kMainScenePath,
              run.world->scene().objectCount(), run.app ? "drawing with WebGL 2" : "simulating without rendering",
              static_cast<unsigned long long>(Random::CurrentSeed()));
  if (run.run.autoplay && run.run.levels < 0 && cmd.simulate) run.run.levels = 3;
  if (hooks.onStarted) hooks.onStarted(*run.world, run.run, feed);
  run.last = run.app ? run.app->Now() : 0.0;
  PushStatus();
  // Returns at once; the browser calls Frame on every animation frame from here on.
  emscripten_set_main_loop(Frame, 0, 0);
  return 0;
}
