// The game's run loop, windowed or offscreen.
#include "platform/app/GameRunner.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/app/Engine.h"
#include "platform/app/Screenshot.h"
#include "platform/app/SdlApp.h"
#include "platform/app/World.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ui/UiInput.h"

GameHooks& GetGameHooks() {
  static GameHooks hooks;
  return hooks;
}

namespace {
// Offscreen runs without a bot stop after this much simulated time.
constexpr float kHeadlessSeconds = 10.f;
constexpr float kFrameDt = 1.f / 60.f;
}  // namespace

int RunGame(const CommandLine& cmd) {
  const auto startClock = std::chrono::steady_clock::now();
  if (cmd.seed) Random::Seed(*cmd.seed);
  SdlAppConfig cfg;
  cfg.width = cmd.width;
  cfg.height = cmd.height;
  cfg.headless = cmd.headless;
  if (!cmd.screenshotsDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(cmd.screenshotsDir, ec);
    cfg.screenshotDir = cmd.screenshotsDir;
  }
  auto app = std::make_unique<SdlApp>(cfg);
  const bool offscreen = app->headless();

  auto world = std::make_unique<World>();
  EngineOptions eo;
  eo.dataDir = cmd.dataDir;
  eo.filePrefs = true;
  eo.audio = true;
  eo.mute = cmd.mute || offscreen;
  eo.logFile = true;
  eo.renderer = &app->renderer();
  eo.width = app->drawableWidth();
  eo.height = app->drawableHeight();
  Engine engine = InstallEngine(*world, eo);
  UiInput* input = engine.input;
  app->onInput = [input](const InputEvent& e) { input->Handle(e); };
  World* w = world.get();
  app->onPause = [w](bool paused) { w->Pause(paused); };

  LoadResult r = engine.assets->LoadScene(kMainScenePath, world->scene());
  if (!r.ok()) {
    r.Print();
    std::fprintf(stderr, "game: the game data has %zu error(s); fix them and start again\n", r.errors.size());
    return 1;
  }
  const double loadMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startClock).count();
  std::printf("game: scene %s loaded (%zu objects) in %.0f ms, %s, seed %llu\n", kMainScenePath,
              world->scene().objectCount(), loadMs,
              offscreen ? "rendering offscreen" : "window open",
              static_cast<unsigned long long>(Random::CurrentSeed()));
  std::fflush(stdout);

  GameHooks& hooks = GetGameHooks();
  if (hooks.onStarted) hooks.onStarted(*world);

  int frames = 0;
  if (offscreen) {
    const bool endless = !hooks.onFrame;
    while (true) {
      app->PollEvents();
      world->Step(kFrameDt);
      ++frames;
      if (hooks.onFrame) {
        if (!hooks.onFrame(*world)) break;
      } else if (endless && frames * kFrameDt >= kHeadlessSeconds) {
        break;
      }
      if (app->quitRequested()) break;
    }
  } else {
    double last = app->Now();
    while (!app->quitRequested()) {
      app->PollEvents();
      const double now = app->Now();
      // A long hitch (a dragged window) must not turn into a huge simulation step.
      const float dt = static_cast<float>(std::min(now - last, 0.1));
      last = now;
      world->loop().Tick(dt, dt);
      ++frames;
      if (hooks.onFrame && !hooks.onFrame(*world)) break;
    }
  }
  // The platform stops an app by pausing it, then quitting: the profile is saved on both.
  world->Pause(true);
  world->Quit();
  if (hooks.onFinished) hooks.onFinished(*world);
  std::printf("game: ran %d frames (%.1f s of game time)\n", frames, Time::time);
  world.reset();
  return 0;
}
