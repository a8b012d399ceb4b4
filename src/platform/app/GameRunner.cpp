// The game's run loop, windowed or offscreen.
#include "platform/app/GameRunner.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/app/AppLifecycle.h"
#include "platform/app/Engine.h"
#include "platform/app/InputTape.h"
#include "platform/app/Screenshot.h"
#include "platform/app/SdlApp.h"
#include "platform/app/World.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/UiInput.h"

GameHooks& GetGameHooks() {
  static GameHooks hooks;
  return hooks;
}

namespace {
// Offscreen runs without a bot stop after this much simulated time.
constexpr float kHeadlessSeconds = 10.f;
constexpr float kFrameDt = 1.f / 60.f;
// --frame-times keeps the latest this many frames: over an hour of game time in 3 MiB.
constexpr size_t kFrameTimesKept = size_t{1} << 18;

// A stop request by signal ends the run as a quit does: pause, quit, the profile saved. The window
// system's quit event is not enough: SDL turns only SIGTERM and Ctrl-C into one, and only when they are
// left at their default, so a closed terminal (SIGHUP) or a parent that ignores SIGTERM would end the
// game unsaved or not at all. Installed before SDL starts, which then leaves these handlers in place.
volatile std::sig_atomic_t stopRequested = 0;
void RequestStop(int) { stopRequested = 1; }
void TakeStopRequests() {
  stopRequested = 0;
  struct Stop {
    int sig;
    bool overrideIgnore;  // an ignore inherited from whoever started us would lose the run's progress
  };
  // Ctrl-\ asks for a core dump by default; a game has nothing to learn from one and a profile to keep.
  const Stop stops[] = {{SIGTERM, true}, {SIGINT, true}, {SIGHUP, true}, {SIGQUIT, false}};
  for (const Stop& s : stops) {
    struct sigaction old {};
    if (sigaction(s.sig, nullptr, &old) != 0) continue;
    const bool ours = old.sa_handler == SIG_DFL || (old.sa_handler == SIG_IGN && s.overrideIgnore);
    if (!ours) continue;  // already handled, or an ignore that may stay
    struct sigaction take {};
    take.sa_handler = RequestStop;
    sigemptyset(&take.sa_mask);
    sigaction(s.sig, &take, nullptr);
  }
}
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
  InputTape tape;
  const bool replaying = !cmd.replayFile.empty();
  const bool recording = !cmd.recordFile.empty() && !replaying;
  if (replaying) {
    if (!tape.Load(cmd.replayFile)) return 1;
    Random::Seed(tape.seed());
  }
  if (recording) tape.BeginRecording(Random::CurrentSeed());
  TakeStopRequests();
  // --simulate runs the game with no GL at all (the null renderer): soak runs and balance reports.
  std::unique_ptr<SdlApp> app;
  if (!cmd.simulate) app = std::make_unique<SdlApp>(cfg);
  const bool offscreen = !app || app->headless();

  auto world = std::make_unique<World>();
  EngineOptions eo;
  eo.dataDir = cmd.dataDir;
  eo.assetsRoot = cmd.assetsDir;
  // A replay never touches the stored profile: it runs on a copy of the recorded start in memory.
  eo.filePrefs = !replaying;
  eo.audio = true;
  eo.mute = cmd.mute || offscreen;
  eo.logFile = true;
  eo.renderer = app ? &app->renderer() : nullptr;
  eo.width = app ? app->drawableWidth() : cmd.width;
  eo.height = app ? app->drawableHeight() : cmd.height;
  Engine engine = InstallEngine(*world, eo);
  UiInput* input = engine.input;
  // Every input reaches the game through here, so a recording sees exactly what the game saw.
  auto feed = [input, &tape, recording](const InputEvent& e) {
    if (recording) tape.Record(e);
    input->Handle(e);
  };
  if (app) {
    if (replaying) app->onInput = [](const InputEvent&) {};
    else app->onInput = feed;
  }
  World* w = world.get();
  AudioDevice* audio = engine.audio;
  if (app)
    app->onPause = [w, audio](bool paused) {
      w->Pause(paused);
      if (audio) audio->SetPaused(paused);
    };

  GameHooks& hooks = GetGameHooks();
  if (replaying) {
    for (auto& [k, v] : tape.startPrefs()) engine.prefs->SetString(k, v);
  } else if (recording) {
    for (auto& k : hooks.replayPrefKeys)
      if (engine.prefs->HasKey(k)) tape.SetStartPref(k, engine.prefs->GetString(k));
  }

  // The whole game loads: every catalogue must hold all the entries the game can ask for.
  engine.assets->SetWholeGame(true);
  if (hooks.onEngineInstalled) hooks.onEngineInstalled(*world, engine);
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
              !app ? "simulating without rendering" : offscreen ? "rendering offscreen" : "window open",
              static_cast<unsigned long long>(Random::CurrentSeed()));
  std::fflush(stdout);

  // With no display there is nobody to play: the bot plays three levels unless told otherwise.
  CommandLine run = cmd;
  if (offscreen && !replaying) run.autoplay = true;
  if (run.autoplay && run.levels < 0) run.levels = offscreen ? 3 : -1;
  if (replaying) run.autoplay = false;
  if (hooks.onStarted) {
    if (replaying) hooks.onStarted(*world, run, [](const InputEvent&) {});
    else hooks.onStarted(*world, run, feed);
  }

  // Taken before the loop, so recording a frame never allocates.
  std::unique_ptr<FrameTimes> frameTimes;
  if (!cmd.frameTimesFile.empty()) frameTimes = std::make_unique<FrameTimes>(kFrameTimesKept);
  int frames = 0;
  double last = app ? app->Now() : 0.0;
  while (true) {
    // Paused (minimised, hidden, in the background), the loop sleeps here: no frame runs, so nothing is
    // simulated or drawn; the sound device is paused by the handler above. The pause is no frame time.
    if (app && PumpAppEvents(*app, [] { return stopRequested != 0; })) last = app->Now();
    float dt = kFrameDt;
    if (replaying) {
      if (tape.AtEnd()) break;
      dt = tape.PlayFrame(*input);
    } else if (!offscreen) {
      const double now = app->Now();
      // A long hitch (a dragged window) must not turn into a huge simulation step.
      dt = static_cast<float>(std::clamp(now - last, 1e-4, 0.1));
      last = now;
    }
    if (recording) tape.EndFrame(dt);
    // Timed with the frame hook (the bot), as the browser's runner times its frames.
    const auto stepStart = std::chrono::steady_clock::now();
    world->loop().Tick(dt, dt);
    ++frames;
    bool going = true;
    if (hooks.onFrame) going = hooks.onFrame(*world);
    else if (offscreen && !replaying && frames * kFrameDt >= kHeadlessSeconds) going = false;
    if (frameTimes)
      frameTimes->Add(std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - stepStart).count(),
                      hooks.frameTag ? hooks.frameTag() : FrameTag{});
    if (!going) break;
    if (stopRequested != 0 || (app && app->quitRequested())) break;
  }
  if (recording) {
    if (tape.Save(cmd.recordFile))
      std::printf("game: recorded %zu frames and %zu input events to %s\n", tape.frameCount(), tape.eventCount(),
                  cmd.recordFile.c_str());
  }
  // The platform stops an app by pausing it, then quitting: the profile is saved on both.
  world->Pause(true);
  world->Quit();
  if (hooks.onFinished) hooks.onFinished(*world);
  // The digest of the kept preferences lets a replay be compared with its recording at a glance.
  if (!hooks.replayPrefKeys.empty()) {
    uint64_t h = 1469598103934665603ull;
    for (auto& k : hooks.replayPrefKeys)
      for (unsigned char c : engine.prefs->GetString(k) + '\0') h = (h ^ c) * 1099511628211ull;
    std::printf("game: profile digest %016llx\n", static_cast<unsigned long long>(h));
  }
  std::printf("game: ran %d frames (%.1f s of game time)\n", frames, Time::time);
  if (frameTimes && frameTimes->WriteCsv(cmd.frameTimesFile))
    std::printf("game: frame times of the last %zu frames written to %s\n", frameTimes->kept(),
                cmd.frameTimesFile.c_str());
  world.reset();
  // A torn-down scene must leave every static event empty: a handler left behind is a missing
  // unsubscribe that would call into a destroyed object next run.
  const auto left = EventRegistry::NonEmpty();
  if (!left.empty()) {
    std::string names;
    for (auto& n : left) names += (names.empty() ? "" : ", ") + n;
    std::fprintf(stderr, "game: events still subscribed after teardown: %s\n", names.c_str());
    return 3;
  }
  return 0;
}
