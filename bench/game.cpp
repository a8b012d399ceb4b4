// The whole game's performance budget in one run: the bot plays a fixed seed headless, once simulating
// only and once rendering offscreen at 1080x1920, each run in a process of its own (so start-up and peak
// memory are that run's), and the figures are printed as one table against their targets.
//
//   bench_game [--seed S] [--levels N] [--warmup-levels W] [--modes simulate,offscreen] [--frames-csv DIR]
//
// A run is this executable started again with --child: it plays the real game (RunGame, the shipped
// scene, the bot tapping the real buttons) and writes its figures to a file the parent reads.
//
// What a frame is: the time from the end of one bot step to the start of the next, which is the input
// the bot chose (delivered to the game where a player's touches are, before the run loop's event poll,
// its handlers and button clicks included), the event poll and one World tick (input, fixed steps,
// update, routines, tweens, late update, render, destroys). The bot's own deciding is outside it and
// reported apart. A battle frame is one whose player target, after the frame, is an enemy of the active
// room. Allocations are every malloc-family call and operator new inside the frame (AllocCounter), told
// apart as the game's (the main thread outside graphics calls), the driver's (inside them, DriverCalls)
// and other threads'.
#include <execinfo.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "DriverCalls.h"
#include "game/DependencyContainer.h"
#include "game/GameManager.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Engine.h"
#include "platform/app/GameRunner.h"
#include "platform/app/World.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/InputEvent.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRenderer.h"
#include "player/PlayerController.h"
#include "rooms/PlatformController.h"
#include "rooms/Target.h"
#include "ui/GamePanelController.h"
#include "ui/MainPanelController.h"
#include "ui/PromoPanelController.h"
#include "ui/UIController.h"
#include "world/WorldGenerator.h"

// Passed to posix_spawn and posix_spawnp in Spawn, so a child gets the parent's environment,
// including the SDL and OpenAL variables RunParent sets. POSIX leaves this declaration to the
// program.
extern char** environ;

namespace {
namespace fs = std::filesystem;

// ---- targets on the reference machine ----
constexpr double kBattleMedianMs = 0.2, kBattleP99Ms = 1.0, kBattleWorstMs = 4.0;
constexpr double kLevelPrepMs = 5.0, kStartupMs = 300.0;
// MB of 10^6 bytes: simulating, and rendering offscreen (the software driver's buffers included).
constexpr double kPeakMemSimulateMb = 30.0, kPeakMemOffscreenMb = 130.0, kBinaryMb = 8.0;
// The default run: 12 levels of this seed meet rooms of 6 enemies (the catalogue's most) and open a
// mutagen box, so every kind of steady frame the game has is in the figures.
constexpr uint64_t kDefaultSeed = 20240;
constexpr int kDefaultLevels = 12;
// A room's battle must last this many frames for its median to stand for the room.
constexpr size_t kBusiestMinFrames = 60;
// Compared with the worst battle frame's main pass alone; shadow and UI draw calls are printed in
// a row of their own, without a target.
constexpr int kBattleDrawCalls = 60;

// Linux keeps this clock for the whole system, not per process, so a child may subtract the
// reading its parent passed in --spawned-ns from its own. The cast to 64 bits comes before the
// multiplication, which would overflow a 32-bit type after two seconds.
int64_t MonoNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}
// Counts the calling thread alone, so two readings may be subtracted only if both came from the
// same thread. The frame figures take both on the thread that runs the game hooks.
int64_t ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}
// Every thread of the process: with offscreen rendering the software rasteriser's threads work too.
int64_t ProcessCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}
// Nanoseconds to milliseconds: 1,500,000 becomes 1.5.
double Ms(int64_t ns) { return double(ns) / 1e6; }

bool gInBotStep = false;  // the bot deciding its next input, outside any frame

// ===================================================================================== the child run

struct FrameRecord {
  int64_t startNs = 0;  // monotonic clock, to line frames up with a profiler's samples
  int64_t wallNs = 0, cpuNs = 0, processCpuNs = 0, botNs = 0;
  uint32_t allocs = 0;        // the game's own
  uint32_t driverAllocs = 0;  // the main thread inside graphics calls
  uint32_t otherAllocs = 0;   // every other thread
  int16_t level = 0;        // level preparations so far (1 = the first level)
  int16_t room = -1;        // active room number, -1 outside a level
  int16_t enemies = 0;      // enemies of the active room
  int16_t liveEnemies = 0;  // still fighting after the frame
  // Taken from the renderers' statistics after the tick; they stay 0 where the engine has no such
  // renderer.
  int16_t drawCalls = 0, shadowDrawCalls = 0, uiDrawCalls = 0;
  bool battle = false;
  bool prepared = false;    // a level was prepared in this frame, or started (the frame after)
  bool playing = false;     // the game panel is shown: the level is being played
};

// The cost of one level preparation and what it built. RunChild writes each as a "prep<i>" line,
// and a preparation passes only if rooms equals expectedRooms and bodiesAfter is above
// bodiesBefore.
struct LevelPrep {
  int64_t ns = 0, cpuNs = 0;
  uint64_t allocs = 0;
  size_t rooms = 0, expectedRooms = 0, bodiesBefore = 0, bodiesAfter = 0;
};

struct ChildRun {
  std::string mode;
  int64_t spawnedNs = 0;   // the parent's clock just before it started this process
  int64_t mainNs = 0;      // main() entered
  int64_t engineNs = 0;    // engine installed, scene about to load
  int64_t loadedNs = 0;    // scene loaded, bot started
  int64_t promoShownNs = 0, profileLoadedNs = 0;
  int64_t menuNs = 0;      // end of the first frame whose main panel takes a tap
  // The same moments on the process's CPU clock (all threads since the process began).
  int64_t promoShownCpu = 0, profileLoadedCpu = 0, menuCpu = 0, loadedCpu = 0;
  // Stays -1 when the scene has no promo panel.
  float fillingTime = -1.f;
  // Indexes into frames, or -1 while the moment has not come.
  int menuFrame = -1, profileLoadedFrame = -1;

  World* world = nullptr;
  Engine* engine = nullptr;
  Ref<WorldGenerator> generator;
  Ref<GamePanelController> gamePanel;
  std::vector<FrameRecord> frames;
  std::vector<LevelPrep> preps;
  int levels = 0;
  // Two flags, because the frame after a preparation is marked as well: Frame shifts the first
  // into the second.
  bool preparedThisFrame = false, preparedLastFrame = false;
  // Readings taken by PrepareBegin and subtracted by PrepareEnd. There is one set, so preparations
  // must not nest.
  int64_t prepStartNs = 0, prepStartCpu = 0;
  uint64_t prepStartAllocs = 0;
  size_t prepStartBodies = 0;

  int64_t frameEndNs = 0, frameEndCpu = 0, frameEndProcessCpu = 0;
  uint64_t frameEndAllocs[AllocCounter::kSourceCount] = {};

  // The bot's input waits here from its step to the start of the next frame, where a player's arrives.
  std::function<void(const InputEvent&)> feed;
  InputEvent pending[64];
  size_t pendingCount = 0;
  int64_t deadlineNs = 0;
  bool timedOut = false;
  bool startupOnly = false;  // stop at the first interactive frame of the main panel

  // The bot's own hooks, saved before they are replaced. Each may be empty and is tested before
  // the call.
  std::function<void(World&, const CommandLine&, std::function<void(const InputEvent&)>)> botStarted;
  std::function<bool(World&)> botFrame;
  std::function<void(World&)> botFinished;

  // First in line on LevelPrepareAction (subscribed before the scene exists) and last (subscribed after
  // it loaded): everything the game does for a new level runs between the two.
  void PrepareBegin() {
    prepStartNs = MonoNs();
    prepStartCpu = ThreadCpuNs();
    prepStartAllocs = AllocCounter::Allocations(AllocCounter::kGame);
    PhysicsWorld* pw = PhysicsWorld::Current();
    prepStartBodies = pw ? pw->bodyCount() : 0;
    ++levels;
    preparedThisFrame = true;
  }
  void PrepareEnd() {
    // Bodies are built at the physics world's next query or step; one short ray far from the level
    // builds them now, so the figure includes them.
    Physics::Raycast({0.f, -10000.f, 0.f}, {0.f, -1.f, 0.f}, 0.01f);
    LevelPrep p;
    p.ns = MonoNs() - prepStartNs;
    p.cpuNs = ThreadCpuNs() - prepStartCpu;
    p.allocs = AllocCounter::Allocations(AllocCounter::kGame) - prepStartAllocs;
    PhysicsWorld* pw = PhysicsWorld::Current();
    p.bodiesBefore = prepStartBodies;
    p.bodiesAfter = pw ? pw->bodyCount() : 0;
    if (WorldGenerator* g = generator.Get()) {
      p.rooms = g->platforms.size();
      p.expectedRooms = size_t(g->regularPlatformsCount) + 2;
    }
    preps.push_back(p);
  }
  void PanelRequested(UIPanelType t) {
    if (t == UIPanelType::Promo && promoShownNs == 0) {
      promoShownNs = MonoNs();
      promoShownCpu = ProcessCpuNs();
    }
  }
  void ProfileLoaded() {
    if (profileLoadedNs == 0) {
      profileLoadedNs = MonoNs();
      profileLoadedCpu = ProcessCpuNs();
      profileLoadedFrame = int(frames.size());
    }
  }

  void Started(World& w, const CommandLine& cmd, std::function<void(const InputEvent&)> gameFeed) {
    loadedNs = MonoNs();
    loadedCpu = ProcessCpuNs();
    feed = std::move(gameFeed);
    if (botStarted) botStarted(w, cmd, [this](const InputEvent& e) { Queue(e); });
    Scene& s = w.scene();
    if (auto* g = s.FindObjectOfType<WorldGenerator>()) generator.Set(g);
    if (auto* gp = s.FindObjectOfType<GamePanelController>()) gamePanel.Set(gp);
    if (auto* promo = s.FindObjectOfType<PromoPanelController>()) fillingTime = promo->fillingTime;
    GameManager::LevelPrepareAction.Add(this, &ChildRun::PrepareEnd);
    frameEndNs = MonoNs();
    frameEndCpu = ThreadCpuNs();
    frameEndProcessCpu = ProcessCpuNs();
    StampAllocs(frameEndAllocs);
    Deliver();
  }

  static void StampAllocs(uint64_t (&a)[AllocCounter::kSourceCount]) {
    for (int s = 0; s < AllocCounter::kSourceCount; ++s) a[s] = AllocCounter::Allocations(AllocCounter::Source(s));
  }
  void Queue(const InputEvent& e) {
    if (pendingCount == std::size(pending)) Deliver();  // never more than a few a step; never lose one
    pending[pendingCount++] = e;
  }
  void Deliver() {
    for (size_t i = 0; i < pendingCount; ++i) feed(pending[i]);
    pendingCount = 0;
  }

  bool Frame(World& w) {
    const int64_t wall = MonoNs();
    const int64_t cpu = ThreadCpuNs();
    const int64_t processCpu = ProcessCpuNs();
    uint64_t allocs[AllocCounter::kSourceCount];
    StampAllocs(allocs);
    FrameRecord f;
    f.startNs = frameEndNs;
    f.wallNs = wall - frameEndNs;
    f.cpuNs = cpu - frameEndCpu;
    f.processCpuNs = processCpu - frameEndProcessCpu;
    f.allocs = uint32_t(allocs[AllocCounter::kGame] - frameEndAllocs[AllocCounter::kGame]);
    f.driverAllocs = uint32_t(allocs[AllocCounter::kDriver] - frameEndAllocs[AllocCounter::kDriver]);
    f.otherAllocs = uint32_t(allocs[AllocCounter::kOtherThread] - frameEndAllocs[AllocCounter::kOtherThread]);
    f.level = int16_t(levels);
    f.prepared = preparedThisFrame || preparedLastFrame;
    preparedLastFrame = preparedThisFrame;
    preparedThisFrame = false;
    if (Renderer* r = engine ? engine->renderer : nullptr) {
      f.drawCalls = int16_t(r->stats().drawCalls);
      f.shadowDrawCalls = int16_t(r->stats().shadowDrawCalls);
    }
    if (engine && engine->uiRenderer) f.uiDrawCalls = int16_t(engine->uiRenderer->lastDrawCalls());
    SampleLevel(f);
    if (GamePanelController* gp = gamePanel.Get())
      f.playing = gp->panelContainer && gp->panelContainer->gameObject().activeInHierarchy();
    if (menuNs == 0) {
      auto* main = w.scene().FindObjectOfType<MainPanelController>();
      Button* tap = main ? main->tapToPlayButton.Get() : nullptr;
      if (main && main->panelContainer && main->panelContainer->gameObject().activeInHierarchy() && tap &&
          tap->gameObject().activeInHierarchy() && tap->interactable) {
        menuNs = wall;
        menuCpu = processCpu;
        menuFrame = int(frames.size());
      }
    }
    frames.push_back(f);
    if (startupOnly && menuNs != 0) return false;

    const int64_t botStart = MonoNs();
    gInBotStep = true;
    bool go = botFrame ? botFrame(w) : true;
    gInBotStep = false;
    frameEndNs = MonoNs();
    frames.back().botNs = frameEndNs - botStart;
    if (frameEndNs > deadlineNs) {
      timedOut = true;
      go = false;
    }
    frameEndCpu = ThreadCpuNs();
    frameEndProcessCpu = ProcessCpuNs();
    StampAllocs(frameEndAllocs);
    // The next frame starts here: the bot's input of this step reaches the game first thing in it, as
    // the run loop's event poll would hand over a player's, and its handlers are measured with it.
    Deliver();
    return go;
  }

  // Fills in the room and battle fields. Each early return leaves the defaults, so a frame without
  // a valid active room has room -1, no enemies and no battle.
  void SampleLevel(FrameRecord& f) {
    WorldGenerator* g = generator.Get();
    if (!g || g->platforms.empty()) return;
    const int n = g->activePlatformNumber;
    // The active number may lie outside the list, so it is checked at both ends; the sign comes
    // first because the cast would turn -1 into a huge index.
    if (n < 0 || size_t(n) >= g->platforms.size()) return;
    PlatformController* room = g->platforms[size_t(n)].Get();
    if (!room) return;
    f.room = int16_t(n);
    f.enemies = int16_t(room->enemies.size());
    // An enemy counts as live only if its object and its controller still exist and the controller
    // is active, so this can be lower than the size of the list.
    int live = 0;
    for (const auto& e : room->enemies)
      if (e.enemy && e.controller && e.controller->IsActive()) ++live;
    f.liveEnemies = int16_t(live);
    DependencyContainer* dc = g->dependencyContainerSO.Get();
    PlayerController* pc = dc ? dc->PlayerController.Get() : nullptr;
    // The player's target is the room's Target record; it names an enemy only while the battle runs.
    f.battle = pc && pc->currentTarget == &room->currentTarget && room->currentTarget.GetTargetType() == TargetType::Enemy &&
               room->currentTarget.GetTargetTransform() != nullptr;
  }

  void Finished(World& w) {
    // The bot ends first, while the handlers are still in place. Then all four are removed, since
    // the static events would otherwise keep a pointer to an object on RunChild's stack.
    if (botFinished) botFinished(w);
    GameManager::LevelPrepareAction.Remove(this, &ChildRun::PrepareEnd);
    GameManager::LevelPrepareAction.Remove(this, &ChildRun::PrepareBegin);
    UIController::ShowUIPanelAloneAction.Remove(this, &ChildRun::PanelRequested);
    GameManager::PlayerLoadedAction.Remove(this, &ChildRun::ProfileLoaded);
  }
};

// The hooks are lambdas without captures and reach the run through this pointer, so RunChild sets
// it before installing them. It stays null in the parent.
ChildRun* gRun = nullptr;

// --alloc-sites: the call stack of each of the game's own allocations after the warm-up, kept for the
// frames that turn out to be steady ones, to find what allocates. Off by default: it costs time.
struct AllocSite {
  int frame = 0, depth = 0;
  void* pc[24];
};
std::vector<AllocSite> gSites;  // reserved up front: the hook must not allocate
size_t gSiteCount = 0;
int gSitesAfterLevel = 1;
thread_local bool tTracing = false;
void RecordAllocSite(std::size_t) {
  if (tTracing || !gRun || gInBotStep || gRun->levels <= gSitesAfterLevel || gSiteCount == gSites.size()) return;
  tTracing = true;
  AllocSite& a = gSites[gSiteCount++];
  a.frame = int(gRun->frames.size());
  a.depth = backtrace(a.pc, int(std::size(a.pc)));
  tTracing = false;
}

// Nearest-rank percentiles of one group of frames.
struct Dist {
  // Zero marks an empty group. The other fields are then 0 as well, which a reader must not take
  // for a measured value.
  size_t n = 0;
  double median = 0, p99 = 0, worst = 0, mean = 0;
};
// Takes its own copy, because it sorts the values and the caller's order should not change.
Dist Distribution(std::vector<double> v) {
  Dist d;
  d.n = v.size();
  // Returns before rank is used: with no values, size() - 1 would wrap to a huge index.
  if (v.empty()) return d;
  std::sort(v.begin(), v.end());
  // With 10 values the median is rank ceil(5) = 5, index 4, and P99 is rank ceil(9.9) = 10, index
  // 9. In groups of up to 100 values P99 is therefore the worst value. The min guards against
  // rounding past the end.
  auto rank = [&](double p) { return v[std::min(v.size() - 1, size_t(std::ceil(p * double(v.size()))) - 1)]; };
  d.median = rank(0.5);
  d.p99 = rank(0.99);
  d.worst = v.back();
  double sum = 0;
  for (double x : v) sum += x;
  d.mean = sum / double(v.size());
  return d;
}

// Writes one "key.part value" pair per line, the form ReadFigures takes apart. The key must not
// contain a space.
void WriteDist(std::ostream& o, const std::string& key, const std::vector<double>& v) {
  const Dist d = Distribution(v);
  o << key << ".n " << d.n << "\n"
    << key << ".median " << d.median << "\n"
    << key << ".p99 " << d.p99 << "\n"
    << key << ".worst " << d.worst << "\n"
    << key << ".mean " << d.mean << "\n";
}

// The figures of one group of frames.
template <class Pick>
void WriteGroup(std::ostream& o, const std::string& name, const std::vector<FrameRecord>& frames, Pick pick) {
  std::vector<double> wall, cpu, processCpu, draws, allDraws;
  uint64_t allocs = 0, allocFrames = 0, maxAllocs = 0, driverAllocs = 0, maxDriverAllocs = 0, otherAllocs = 0,
           maxOtherAllocs = 0;
  for (const FrameRecord& f : frames) {
    if (!pick(f)) continue;
    wall.push_back(Ms(f.wallNs));
    cpu.push_back(Ms(f.cpuNs));
    processCpu.push_back(Ms(f.processCpuNs));
    draws.push_back(f.drawCalls);
    allDraws.push_back(f.drawCalls + f.shadowDrawCalls + f.uiDrawCalls);
    allocs += f.allocs;
    allocFrames += f.allocs > 0;
    maxAllocs = std::max<uint64_t>(maxAllocs, f.allocs);
    driverAllocs += f.driverAllocs;
    maxDriverAllocs = std::max<uint64_t>(maxDriverAllocs, f.driverAllocs);
    otherAllocs += f.otherAllocs;
    maxOtherAllocs = std::max<uint64_t>(maxOtherAllocs, f.otherAllocs);
  }
  WriteDist(o, name + ".wall", wall);
  WriteDist(o, name + ".cpu", cpu);
  WriteDist(o, name + ".processCpu", processCpu);
  WriteDist(o, name + ".draws", draws);
  WriteDist(o, name + ".allDraws", allDraws);
  o << name << ".allocs " << allocs << "\n"
    << name << ".allocFrames " << allocFrames << "\n"
    << name << ".maxAllocs " << maxAllocs << "\n"
    << name << ".driverAllocs " << driverAllocs << "\n"
    << name << ".maxDriverAllocs " << maxDriverAllocs << "\n"
    << name << ".otherAllocs " << otherAllocs << "\n"
    << name << ".maxOtherAllocs " << maxOtherAllocs << "\n";
}

int RunChild(int argc, char** argv) {
  ChildRun run;
  gRun = &run;
  run.mainNs = MonoNs();
  std::string out, csv, dataDir, sitesPath;
  uint64_t seed = kDefaultSeed;
  int levels = kDefaultLevels, warmupLevels = 1;
  double maxMinutes = 30;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--mode") run.mode = v;
    else if (k == "--out") out = v;
    else if (k == "--csv") csv = v;
    else if (k == "--data-dir") dataDir = v;
    else if (k == "--seed") seed = std::stoull(v);
    else if (k == "--levels") levels = std::stoi(v);
    else if (k == "--warmup-levels") warmupLevels = std::stoi(v);
    else if (k == "--spawned-ns") run.spawnedNs = std::stoll(v);
    else if (k == "--max-minutes") maxMinutes = std::stod(v);
    else if (k == "--startup-only") run.startupOnly = v == "1";
    else if (k == "--alloc-sites") sitesPath = v;
  }
  if (!dataDir.empty()) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
  }
  run.frames.reserve(size_t(levels + 2) * 60 * 400);
  run.preps.reserve(size_t(levels) * 4 + 8);
  run.deadlineNs = MonoNs() + int64_t(maxMinutes * 60e9);
  if (!sitesPath.empty()) {
    gSites.resize(200000);
    gSitesAfterLevel = warmupLevels;
    void* warm[4];
    backtrace(warm, 4);  // loads the unwinder now, not inside the first traced allocation
    AllocCounter::onGameAllocation = RecordAllocSite;
  }

  // The bot's hooks stay in charge; these wrap them.
  GameHooks& h = GetGameHooks();
  run.botStarted = h.onStarted;
  run.botFrame = h.onFrame;
  run.botFinished = h.onFinished;
  h.onEngineInstalled = [](World& w, Engine& e) {
    gRun->engineNs = MonoNs();
    gRun->world = &w;
    gRun->engine = &e;
  };
  h.onStarted = [](World& w, const CommandLine& c, std::function<void(const InputEvent&)> feed) {
    gRun->Started(w, c, std::move(feed));
  };
  h.onFrame = [](World& w) { return gRun->Frame(w); };
  h.onFinished = [](World& w) { gRun->Finished(w); };
  // Subscribed before the scene exists, so they run before any game handler.
  GameManager::LevelPrepareAction.Add(&run, &ChildRun::PrepareBegin);
  UIController::ShowUIPanelAloneAction.Add(&run, &ChildRun::PanelRequested);
  GameManager::PlayerLoadedAction.Add(&run, &ChildRun::ProfileLoaded);

  // A patch synthesised at load (its baked WAV missing or stale) costs the start-up figure; count them.
  static int synthesisedSounds = 0;
  const int logSink = Log::AddSink([](std::string_view l) {
    if (l.rfind("AUDIO: ", 0) == 0 && l.find("synthesising it at load") != std::string_view::npos) ++synthesisedSounds;
  });

  CommandLine cmd;
  cmd.simulate = run.mode == "simulate";
  cmd.headless = true;
  cmd.autoplay = true;
  cmd.mute = true;
  cmd.levels = levels;
  cmd.seed = seed;
  cmd.dataDir = dataDir;
  cmd.width = 1080;
  cmd.height = 1920;
  const int rc = RunGame(cmd);
  AllocCounter::onGameAllocation = nullptr;
  Log::RemoveSink(logSink);

  std::ofstream o(out);
  o.precision(9);
  o << "rc " << rc << "\n"
    << "timedOut " << run.timedOut << "\n"
    << "frames " << run.frames.size() << "\n"
    << "levels " << run.levels << "\n"
    << "toMainMs " << Ms(run.mainNs - run.spawnedNs) << "\n"
    << "toEngineMs " << Ms(run.engineNs - run.spawnedNs) << "\n"
    << "toLoadedMs " << Ms(run.loadedNs - run.spawnedNs) << "\n"
    << "toPromoMs " << (run.promoShownNs ? Ms(run.promoShownNs - run.spawnedNs) : -1) << "\n"
    << "toProfileMs " << (run.profileLoadedNs ? Ms(run.profileLoadedNs - run.spawnedNs) : -1) << "\n"
    << "toMenuMs " << (run.menuNs ? Ms(run.menuNs - run.spawnedNs) : -1) << "\n"
    << "menuFrame " << run.menuFrame << "\n"
    << "profileLoadedFrame " << run.profileLoadedFrame << "\n"
    << "fillingTime " << run.fillingTime << "\n"
    << "synthesisedSounds " << synthesisedSounds << "\n";
  // Start-up without the promo bar: what a player waits for besides the bar's own fill.
  if (run.menuNs) {
    const int64_t fill = run.promoShownNs && run.profileLoadedNs ? run.profileLoadedNs - run.promoShownNs : 0;
    const int64_t fillCpu = run.promoShownNs && run.profileLoadedNs ? run.profileLoadedCpu - run.promoShownCpu : 0;
    o << "fillWallMs " << Ms(fill) << "\n"
      << "startupMs " << Ms(run.menuNs - run.spawnedNs - fill) << "\n"
      << "startupCpuMs " << Ms(run.menuCpu - fillCpu) << "\n"
      << "loadedCpuMs " << Ms(run.loadedCpu) << "\n";
  }

  // Level preparations.
  std::vector<double> prepMs, prepCpuMs;
  bool prepOk = true;
  for (size_t i = 0; i < run.preps.size(); ++i) {
    const LevelPrep& p = run.preps[i];
    prepMs.push_back(Ms(p.ns));
    prepCpuMs.push_back(Ms(p.cpuNs));
    prepOk = prepOk && p.rooms == p.expectedRooms && p.bodiesAfter > p.bodiesBefore;
    o << "prep" << i << " " << Ms(p.ns) << " " << Ms(p.cpuNs) << " " << p.allocs << " " << p.rooms << " " << p.expectedRooms << " "
      << p.bodiesBefore << " " << p.bodiesAfter << "\n";
  }
  o << "preps " << run.preps.size() << "\n" << "prepOk " << prepOk << "\n";
  WriteDist(o, "prep", prepMs);
  WriteDist(o, "prepCpu", prepCpuMs);

  // The busiest battle: the room whose battle frames cost the most main-thread CPU at the median, of
  // those that fought long enough for a median to mean something (any room, if none did).
  struct Battle {
    int enemies = 0;
    std::vector<double> cpu;
  };
  std::map<std::pair<int, int>, Battle> battles;  // (level, room)
  for (const FrameRecord& f : run.frames)
    if (f.battle) {
      Battle& b = battles[{f.level, f.room}];
      b.enemies = std::max<int>(b.enemies, f.enemies);
      b.cpu.push_back(Ms(f.cpuNs));
    }
  std::pair<int, int> busiest{-1, -1};
  int busiestEnemies = -1, mostEnemies = 0;
  double busiestMedian = -1;
  bool busiestLong = false;
  for (auto& [key, b] : battles) {
    mostEnemies = std::max(mostEnemies, b.enemies);
    const bool isLong = b.cpu.size() >= kBusiestMinFrames;
    const double median = Distribution(b.cpu).median;
    if ((isLong && !busiestLong) || (isLong == busiestLong && median > busiestMedian)) {
      busiest = key;
      busiestEnemies = b.enemies;
      busiestMedian = median;
      busiestLong = isLong;
    }
  }
  o << "battles " << battles.size() << "\n"
    << "busiest.level " << busiest.first << "\n"
    << "busiest.room " << busiest.second << "\n"
    << "busiest.enemies " << busiestEnemies << "\n"
    << "mostEnemies " << mostEnemies << "\n";

  const int warm = warmupLevels;
  WriteGroup(o, "all", run.frames, [](const FrameRecord&) { return true; });
  WriteGroup(o, "battle", run.frames, [](const FrameRecord& f) { return f.battle; });
  WriteGroup(o, "busiest", run.frames,
             [&](const FrameRecord& f) { return f.battle && f.level == busiest.first && f.room == busiest.second; });
  // Steady state: after the warm-up levels, leaving out the frames that prepare and start a level; play
  // is its frames with the game panel shown, between is the menu, mutation and result screens.
  WriteGroup(o, "steady", run.frames, [&](const FrameRecord& f) { return f.level > warm && !f.prepared; });
  WriteGroup(o, "steadyPlay", run.frames, [&](const FrameRecord& f) { return f.level > warm && !f.prepared && f.playing; });
  WriteGroup(o, "steadyBetween", run.frames,
             [&](const FrameRecord& f) { return f.level > warm && !f.prepared && !f.playing; });
  WriteGroup(o, "steadyBattle", run.frames, [&](const FrameRecord& f) { return f.level > warm && f.battle && !f.prepared; });
  WriteGroup(o, "warmPrep", run.frames, [&](const FrameRecord& f) { return f.level > warm && f.prepared; });
  std::vector<double> bot;
  for (const FrameRecord& f : run.frames) bot.push_back(Ms(f.botNs));
  WriteDist(o, "bot", bot);

  if (!sitesPath.empty()) {
    // Symbols as the C library gives them (executable+offset), for addr2line -f -C -e <executable>.
    const int fd = open(sitesPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (size_t i = 0; i < gSiteCount && fd >= 0; ++i) {
      const AllocSite& a = gSites[i];
      const FrameRecord& f = run.frames[size_t(std::min<int>(a.frame, int(run.frames.size()) - 1))];
      if (f.prepared || f.level <= warmupLevels) continue;
      const std::string head = "frame " + std::to_string(a.frame) + " level " + std::to_string(f.level) +
                               (f.playing ? " playing" : " between") + "\n";
      (void)!write(fd, head.data(), head.size());
      backtrace_symbols_fd(const_cast<void**>(a.pc), a.depth, fd);
    }
    if (fd >= 0) close(fd);
  }
  if (!csv.empty()) {
    std::ofstream c(csv);
    c << "start_ns,frame,level,room,battle,prepared,playing,enemies,live,wall_ms,cpu_ms,process_cpu_ms,bot_ms,allocs,driver_allocs,other_thread_allocs,draws,shadow_draws,ui_draws\n";
    for (size_t i = 0; i < run.frames.size(); ++i) {
      const FrameRecord& f = run.frames[i];
      c << f.startNs << "," << i << "," << f.level << "," << f.room << "," << f.battle << "," << f.prepared << "," << f.playing << "," << f.enemies << ","
        << f.liveEnemies << "," << Ms(f.wallNs) << "," << Ms(f.cpuNs) << "," << Ms(f.processCpuNs) << "," << Ms(f.botNs) << "," << f.allocs << "," << f.driverAllocs << "," << f.otherAllocs << ","
        << f.drawCalls << "," << f.shadowDrawCalls << "," << f.uiDrawCalls << "\n";
    }
  }
  return 0;
}

// ===================================================================================== the parent

using Figures = std::map<std::string, double>;

// Reads what RunChild wrote. A file that cannot be opened gives an empty map, and since Get
// returns -1 for a missing rc, the parent then treats the run as failed.
Figures ReadFigures(const std::string& path, std::vector<std::string>& prepLines) {
  Figures f;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string k;
    double v = 0;
    if (!(s >> k)) continue;
    // Only a digit in fifth place marks a preparation line, so "prep0" is kept whole while
    // "preps", "prepOk", "prep.n" and "prepCpu.n" are read as figures. For a bare "prep" the index
    // reaches the string's closing null, which may be read.
    if (k.rfind("prep", 0) == 0 && std::isdigit(static_cast<unsigned char>(k[4]))) {
      prepLines.push_back(line);
      continue;
    }
    if (s >> v) f[k] = v;
  }
  return f;
}

// Starts argv with stdout and stderr going to logPath; returns the exit status, -1 if it did not start.
int Spawn(const std::vector<std::string>& args, const std::string& logPath, bool searchPath, rusage* usage = nullptr) {
  // The pointers lead into args, which outlives the call, and posix_spawn wants the list closed by
  // a null pointer.
  std::vector<char*> av;
  for (const auto& a : args) av.push_back(const_cast<char*>(a.c_str()));
  av.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Order matters: descriptor 1 is opened on the log first, and then 2 is made a copy of it, so
  // both streams share one file position and do not overwrite each other.
  posix_spawn_file_actions_addopen(&fa, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = 0;
  // The search through PATH is for tools such as strip; this executable is started by its full
  // path.
  const int err = searchPath ? posix_spawnp(&pid, av[0], &fa, nullptr, av.data(), environ)
                             : posix_spawn(&pid, av[0], &fa, nullptr, av.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (err != 0) return -1;
  int status = 0;
  rusage ru{};
  // Used instead of waitpid because it also returns the resource use of this one child.
  // RUSAGE_CHILDREN would give the largest peak among all children so far.
  if (wait4(pid, &status, 0, &ru) < 0) return -1;
  if (usage) *usage = ru;
  // A child ended by a signal gives 128 plus its number, as shells do: signal 9 becomes 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// The one-minute load average: wall-clock figures mean little on a machine that was busy.
double LoadAverage() {
  double l = -1;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &l) != 1) l = -1;
    std::fclose(f);
  }
  return l;
}

// The link names the running executable whatever argv[0] or the working directory say, which
// matters for restarting it and for finding the game binary beside it. Empty if the link cannot be
// read.
std::string SelfPath() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

std::string Tail(const std::string& path, int lines) {
  std::ifstream in(path);
  std::vector<std::string> all;
  std::string l;
  while (std::getline(in, l)) all.push_back(l);
  std::string out;
  // For 15 lines out of 100 it starts at index 85. The comparison first keeps the unsigned
  // subtraction from wrapping when the file is shorter than asked.
  for (size_t i = all.size() > size_t(lines) ? all.size() - size_t(lines) : 0; i < all.size(); ++i) out += "    " + all[i] + "\n";
  return out;
}

// What the parent gathers for one mode: the figures of the main run, and the start-up times of the
// extra runs. ok needs a zero exit, a zero rc and no timeout.
struct ModeResult {
  std::string mode;
  Figures f;
  // Start-up again in processes that stop at the main panel: one run's wall clock is at the mercy of
  // whatever else the machine does in that second.
  std::vector<double> startupWallMs, startupCpuMs;
  std::vector<std::string> preps;
  double peakMb = 0;  // MiB
  int rc = -1;
  bool ok = false;
};

const char* Verdict(bool ok) { return ok ? "ok" : "MISSED"; }

// Rows that only inform pass an empty target and verdict.
void Row(const char* name, const std::string& a, const std::string& b, const char* target, const char* verdict) {
  std::printf("  %-44s %-22s %-22s %-12s %s\n", name, a.c_str(), b.c_str(), target, verdict);
}
// The format must take exactly one double. Text beyond 63 characters is cut off.
std::string Fmt(const char* fmt, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}
// Tests .n first, because an empty group is written as zeros and would otherwise look like a
// perfect result.
std::string Triple(const Figures& f, const std::string& key, const char* fmt = "%.3f") {
  auto get = [&](const char* s) {
    auto it = f.find(key + s);
    return it == f.end() ? -1.0 : it->second;
  };
  if (get(".n") <= 0) return "no frames";
  return Fmt(fmt, get(".median")) + " / " + Fmt(fmt, get(".p99")) + " / " + Fmt(fmt, get(".worst"));
}
// The default -1 serves as "missing" because the times and counts it is used for are not negative.
// Such a value would pass a "<=" test, so the verdicts below also check that something was
// measured.
double Get(const Figures& f, const std::string& k, double def = -1) {
  auto it = f.find(k);
  return it == f.end() ? def : it->second;
}

int RunParent(int argc, char** argv) {
  uint64_t seed = kDefaultSeed;
  int levels = kDefaultLevels, warmup = 1;
  std::string modesArg = "simulate,offscreen", csvDir;
  double maxMinutes = 30;
  int startupRuns = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--seed") seed = std::stoull(next());
    else if (a == "--levels") levels = std::stoi(next());
    else if (a == "--warmup-levels") warmup = std::stoi(next());
    else if (a == "--modes") modesArg = next();
    else if (a == "--frames-csv") csvDir = next();
    else if (a == "--max-minutes") maxMinutes = std::stod(next());
    else if (a == "--startup-runs") startupRuns = std::max(0, std::stoi(next()));
    else {
      std::fprintf(stderr,
                   "usage: bench_game [--seed S] [--levels N] [--warmup-levels W] [--modes simulate,offscreen]\n"
                   "                  [--frames-csv DIR] [--max-minutes M] [--startup-runs N]\n");
      return 2;
    }
  }
  if (levels <= warmup) {
    std::fprintf(stderr, "bench_game: --levels must be more than --warmup-levels, or there is no steady state\n");
    return 2;
  }
  // Headless everywhere: an offscreen GL context on Mesa and the silent audio device.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  const std::string self = SelfPath();
  const fs::path work = fs::temp_directory_path() / ("bench_game." + std::to_string(getpid()));
  fs::create_directories(work);
  if (!csvDir.empty()) fs::create_directories(csvDir);

  std::vector<std::string> modes;
  {
    std::stringstream s(modesArg);
    std::string m;
    while (std::getline(s, m, ','))
      if (m == "simulate" || m == "offscreen") modes.push_back(m);
  }
  const double loadBefore = LoadAverage();
  std::printf("bench_game: seed %llu, %d level(s) per run (the first %d warm up), modes %s; %ld cores, load %.1f\n",
              static_cast<unsigned long long>(seed), levels, warmup, modesArg.c_str(), sysconf(_SC_NPROCESSORS_ONLN),
              loadBefore);
  std::fflush(stdout);

  std::vector<ModeResult> results;
  bool allRan = true;
  for (const std::string& mode : modes) {
    ModeResult r;
    r.mode = mode;
    const fs::path dataDir = work / (mode + "-data");
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);  // a fresh profile: every run starts as a first start
    const std::string out = (work / (mode + ".txt")).string(), log = (work / (mode + ".log")).string();
    std::vector<std::string> args = {self, "--child", "--mode", mode, "--out", out, "--data-dir", dataDir.string(),
                                     "--seed", std::to_string(seed), "--levels", std::to_string(levels),
                                     "--warmup-levels", std::to_string(warmup), "--max-minutes", std::to_string(maxMinutes)};
    if (!csvDir.empty()) {
      args.push_back("--csv");
      args.push_back((fs::path(csvDir) / (mode + ".csv")).string());
    }
    args.push_back("--spawned-ns");
    rusage ru{};
    const int64_t t0 = MonoNs();
    args.push_back(std::to_string(t0));
    r.rc = Spawn(args, log, false, &ru);
    r.peakMb = double(ru.ru_maxrss) / 1024.0;
    r.f = ReadFigures(out, r.preps);
    r.ok = r.rc == 0 && Get(r.f, "rc") == 0 && Get(r.f, "timedOut") == 0;
    const double wall = Ms(MonoNs() - t0) / 1000.0;
    std::printf("bench_game: %s run: exit %d, %.0f frames, %.0f level(s) prepared, %.1f s wall%s\n", mode.c_str(), r.rc,
                Get(r.f, "frames", 0), Get(r.f, "levels", 0), wall, Get(r.f, "timedOut") == 1 ? ", TIMED OUT" : "");
    if (!r.ok) {
      allRan = false;
      std::printf("bench_game: the %s run failed; the end of its log (%s):\n%s", mode.c_str(), log.c_str(), Tail(log, 15).c_str());
    }
    for (int k = 0; k < startupRuns && r.ok; ++k) {
      const fs::path startDir = work / (mode + "-start-data");
      fs::remove_all(startDir);
      fs::create_directories(startDir);
      const std::string startOut = (work / (mode + "-start.txt")).string();
      std::vector<std::string> a = {self, "--child", "--mode", mode, "--out", startOut, "--data-dir", startDir.string(),
                                    "--seed", std::to_string(seed), "--levels", std::to_string(levels),
                                    "--warmup-levels", std::to_string(warmup), "--max-minutes", std::to_string(maxMinutes),
                                    "--startup-only", "1", "--spawned-ns"};
      a.push_back(std::to_string(MonoNs()));
      std::vector<std::string> unused;
      const int rc = Spawn(a, (work / (mode + "-start.log")).string(), false);
      const Figures sf = ReadFigures(startOut, unused);
      if (rc != 0 || Get(sf, "startupMs") < 0) {
        std::printf("bench_game: a %s start-up run failed (exit %d)\n", mode.c_str(), rc);
        break;
      }
      r.startupWallMs.push_back(Get(sf, "startupMs"));
      r.startupCpuMs.push_back(Get(sf, "startupCpuMs"));
    }
    std::fflush(stdout);
    results.push_back(std::move(r));
  }

  // The stripped binary: a copy of the game next to this executable, stripped.
  double binMb = -1, unstrippedMb = -1;
  {
    const fs::path game = fs::path(self).parent_path() / "game";
    const fs::path copy = work / "game.stripped";
    std::error_code ec;
    if (fs::exists(game, ec)) {
      unstrippedMb = double(fs::file_size(game, ec)) / (1024.0 * 1024.0);
      fs::copy_file(game, copy, fs::copy_options::overwrite_existing, ec);
      if (!ec && Spawn({"strip", "--strip-all", copy.string()}, (work / "strip.log").string(), true) == 0)
        binMb = double(fs::file_size(copy, ec)) / (1024.0 * 1024.0);
    }
    if (binMb < 0) std::printf("bench_game: could not strip a copy of %s (is it built, is strip installed?)\n", game.c_str());
  }

  // ---- the table ----
  const ModeResult* sim = nullptr;
  const ModeResult* off = nullptr;
  for (auto& r : results) (r.mode == "simulate" ? sim : off) = &r;
  static const Figures none;
  const Figures& S = sim ? sim->f : none;
  const Figures& O = off ? off->f : none;
  auto both = [&](const std::string& key, const char* fmt = "%.3f") {
    return std::make_pair(sim ? Triple(S, key, fmt) : "-", off ? Triple(O, key, fmt) : "-");
  };
  bool allOk = true;
  auto check = [&](bool measured, bool ok) {
    if (!measured) {
      allOk = false;
      return "NOT MEASURED";
    }
    allOk = allOk && ok;
    return Verdict(ok);
  };

  std::printf("\nGame performance budget (seed %llu, %d levels, bot playing through the real UI; ms unless named;\n"
              "machine load %.1f before, %.1f after, on %ld cores)\n",
              static_cast<unsigned long long>(seed), levels, loadBefore, LoadAverage(), sysconf(_SC_NPROCESSORS_ONLN));
  Row("figure", "simulate", "offscreen 1080x1920", "target", "");
  Row("--------------------------------------------", "----------------------", "----------------------",
      "------------", "");
  auto frames = [&](const char* label, const std::string& key) {
    auto [a, b] = both(key);
    Row(label, a, b, "", "");
  };
  // The verdict is on the main thread's CPU time: the game's frame runs on it alone, and unlike the wall
  // clock it does not count the time other programs on a shared machine take the core away.
  std::printf("  frame CPU time of the main thread, median / P99 / worst:\n");
  frames("  all frames", "all.cpu");
  frames("  battle frames", "battle.cpu");
  frames("  steady state (after warm-up)", "steady.cpu");
  {
    auto [a, b] = both("busiest.cpu");
    const bool m = Get(S, "busiest.cpu.n", 0) > 0;
    const bool ok = Get(S, "busiest.cpu.median") <= kBattleMedianMs && Get(S, "busiest.cpu.p99") <= kBattleP99Ms &&
                    Get(S, "busiest.cpu.worst") <= kBattleWorstMs;
    Row("  busiest battle", a, b, "0.2/1/4 sim", check(m, ok));
  }
  std::printf("  frame wall time, median / P99 / worst:\n");
  frames("  all frames", "all.wall");
  frames("  battle frames", "battle.wall");
  frames("  busiest battle", "busiest.wall");
  std::printf("  frame CPU time of all threads (offscreen: the rasteriser's too):\n");
  frames("  all frames", "all.processCpu");
  frames("  busiest battle", "busiest.processCpu");
  frames("  the bot's own step, wall (outside the frame)", "bot");
  auto count = [&](const Figures& f, const char* k, const char* fmt) {
    const double v = Get(f, k);
    return v < 0 ? std::string("-") : Fmt(fmt, v);
  };
  {
    std::string a = sim ? count(S, "busiest.n", "%.0f") : "-";
    if (sim) a = Fmt("%.0f frames", Get(S, "busiest.wall.n", 0)) + Fmt(", %.0f enemies", Get(S, "busiest.enemies"));
    std::string b = off ? Fmt("%.0f frames", Get(O, "busiest.wall.n", 0)) + Fmt(", %.0f enemies", Get(O, "busiest.enemies")) : "-";
    Row("  busiest battle (highest median): frames, enemies", a, b, "", "");
    Row("  most enemies in a room met", sim ? Fmt("%.0f", Get(S, "mostEnemies", 0)) : "-",
        off ? Fmt("%.0f", Get(O, "mostEnemies", 0)) : "-", "", "");
    Row("  battle frames / all frames", sim ? Fmt("%.0f", Get(S, "battle.wall.n", 0)) + Fmt(" / %.0f", Get(S, "all.wall.n", 0)) : "-",
        off ? Fmt("%.0f", Get(O, "battle.wall.n", 0)) + Fmt(" / %.0f", Get(O, "all.wall.n", 0)) : "-", "", "");
  }

  std::printf("  heap allocations per frame, the game's own (every malloc-family call and operator new on the\n"
              "  main thread outside graphics calls):\n");
  auto allocRow = [&](const char* label, const std::string& g, bool target) {
    auto cell = [&](const Figures& f) {
      const double n = Get(f, g + ".wall.n", 0);
      if (n <= 0) return std::string("no frames");
      return Fmt("%.2f", Get(f, g + ".allocs", 0) / n) + Fmt(" (%.0f fr, ", Get(f, g + ".allocFrames", 0)) +
             Fmt("max %.0f)", Get(f, g + ".maxAllocs", 0));
    };
    const std::string a = sim ? cell(S) : "-", b = off ? cell(O) : "-";
    if (!target) {
      Row(label, a, b, "", "");
      return;
    }
    const bool m = (sim && Get(S, g + ".wall.n", 0) > 0) || (off && Get(O, g + ".wall.n", 0) > 0);
    const bool ok = (!sim || Get(S, g + ".allocs", 0) == 0) && (!off || Get(O, g + ".allocs", 0) == 0);
    Row(label, a, b, "0", check(m, ok));
  };
  allocRow("  steady play: mean (frames with any, max)", "steadyPlay", true);
  allocRow("  steady battle frames", "steadyBattle", false);
  allocRow("  steady menu, mutation and result frames", "steadyBetween", false);
  allocRow("  level prepare/start frames after warm-up", "warmPrep", false);
  allocRow("  all frames, warm-up included", "all", false);
  {
    auto cell = [&](const Figures& f, const std::string& g, const char* key, const char* maxKey) {
      const double n = Get(f, g + ".wall.n", 0);
      if (n <= 0) return std::string("no frames");
      return Fmt("%.1f", Get(f, g + "." + key, 0) / n) + Fmt(" (max %.0f)", Get(f, g + "." + maxKey, 0));
    };
    std::printf("  the same, others' (mean per frame, max):\n");
    Row("  driver, inside GL calls: steady play", sim ? cell(S, "steadyPlay", "driverAllocs", "maxDriverAllocs") : "-",
        off ? cell(O, "steadyPlay", "driverAllocs", "maxDriverAllocs") : "-", "", "");
    Row("  driver, inside GL calls: busiest battle", sim ? cell(S, "busiest", "driverAllocs", "maxDriverAllocs") : "-",
        off ? cell(O, "busiest", "driverAllocs", "maxDriverAllocs") : "-", "", "");
    Row("  other threads: steady play", sim ? cell(S, "steadyPlay", "otherAllocs", "maxOtherAllocs") : "-",
        off ? cell(O, "steadyPlay", "otherAllocs", "maxOtherAllocs") : "-", "", "");
  }

  {
    const bool m = Get(S, "prep.n", 0) > 0 || Get(O, "prep.n", 0) > 0;
    const double worstS = Get(S, "prepCpu.worst", 0), worstO = Get(O, "prepCpu.worst", 0);
    const bool ok = worstS <= kLevelPrepMs && worstO <= kLevelPrepMs && Get(S, "prepOk", 1) == 1 && Get(O, "prepOk", 1) == 1;
    auto cell = [&](const Figures& f, const char* key) {
      const std::string k = key;
      return Get(f, k + ".n", 0) > 0 ? Fmt("%.2f", Get(f, k + ".median")) + Fmt(" / %.2f", Get(f, k + ".worst")) +
                                           Fmt(" (%.0f)", Get(f, k + ".n"))
                                     : std::string("none");
    };
    Row("level preparation CPU, median / worst (n)", sim ? cell(S, "prepCpu") : "-", off ? cell(O, "prepCpu") : "-", "<= 5",
        check(m, ok));
    Row("  the same, wall", sim ? cell(S, "prep") : "-", off ? cell(O, "prep") : "-", "", "");
  }
  {
    // Judged on the wall clock, what a player waits: the median over the main run and the start-up runs.
    auto runs = [](const ModeResult* r, const Figures& f, bool wall) {
      std::vector<double> v = wall ? r->startupWallMs : r->startupCpuMs;
      const double main = Get(f, wall ? "startupMs" : "startupCpuMs");
      if (main >= 0) v.push_back(main);
      std::sort(v.begin(), v.end());
      return v;
    };
    auto median = [](const std::vector<double>& v) {
      return v.empty() ? -1.0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    auto cell = [&](const ModeResult* r, const Figures& f, bool wall) -> std::string {
      if (!r) return "-";
      const std::vector<double> v = runs(r, f, wall);
      if (v.empty()) return "none";
      return Fmt("%.0f", median(v)) + Fmt(" (%.0f", v.front()) + Fmt("-%.0f", v.back()) + Fmt(", %.0f)", double(v.size()));
    };
    const double medS = sim ? median(runs(sim, S, true)) : -1, medO = off ? median(runs(off, O, true)) : -1;
    const bool m = medS >= 0 || medO >= 0;
    const bool ok = (!sim || (medS >= 0 && medS <= kStartupMs)) && (!off || (medO >= 0 && medO <= kStartupMs));
    std::printf("  start-up to the main panel's first interactive frame (the promo bar's fill left out):\n");
    Row("  wall, median (min-max, runs)", cell(sim, S, true), cell(off, O, true), "<= 300", check(m, ok));
    Row("  CPU of all threads, the same runs", cell(sim, S, false), cell(off, O, false), "", "");
    Row("  the main run, wall / CPU", sim ? count(S, "startupMs", "%.1f") + " / " + count(S, "startupCpuMs", "%.1f") : "-",
        off ? count(O, "startupMs", "%.1f") + " / " + count(O, "startupCpuMs", "%.1f") : "-", "", "");
    Row("  process start to main()", sim ? count(S, "toMainMs", "%.1f") : "-", off ? count(O, "toMainMs", "%.1f") : "-", "", "");
    Row("  to engine installed", sim ? count(S, "toEngineMs", "%.1f") : "-", off ? count(O, "toEngineMs", "%.1f") : "-", "", "");
    Row("  to scene loaded", sim ? count(S, "toLoadedMs", "%.1f") : "-", off ? count(O, "toLoadedMs", "%.1f") : "-", "", "");
    Row("  to scene loaded, CPU", sim ? count(S, "loadedCpuMs", "%.1f") : "-", off ? count(O, "loadedCpuMs", "%.1f") : "-", "",
        "");
    Row("  sound patches synthesised at load (not baked)", sim ? count(S, "synthesisedSounds", "%.0f") : "-",
        off ? count(O, "synthesisedSounds", "%.0f") : "-", "0", "");
    Row("  promo bar fill, wall (left out)", sim ? count(S, "fillWallMs", "%.1f") : "-", off ? count(O, "fillWallMs", "%.1f") : "-",
        "", "");
    auto frameSpan = [&](const Figures& f) {
      return Fmt("%.0f", Get(f, "profileLoadedFrame")) + Fmt(" / %.0f", Get(f, "menuFrame"));
    };
    Row("  frame of the profile load / of the menu", sim ? frameSpan(S) : "-", off ? frameSpan(O) : "-", "", "");
    Row("  promo fillingTime, game s (left out)", sim ? count(S, "fillingTime", "%.2f") : "-",
        off ? count(O, "fillingTime", "%.2f") : "-", "", "");
  }
  {
    const bool m = (sim && sim->peakMb > 0) || (off && off->peakMb > 0);
    // Judged in MB of 10^6 bytes, the stricter reading of the target.
    auto mb = [](double mib) { return mib * 1024.0 * 1024.0 / 1e6; };
    const bool ok = (!sim || mb(sim->peakMb) <= kPeakMemSimulateMb) && (!off || mb(off->peakMb) <= kPeakMemOffscreenMb);
    auto cell = [&](const ModeResult* r) {
      return r ? Fmt("%.1f", mb(r->peakMb)) + Fmt(" (%.1f MiB)", r->peakMb) : std::string("-");
    };
    Row("peak resident memory, MB", cell(sim), cell(off), "30 / 130 MB", check(m, ok));
  }
  const double kMiB = 1024.0 * 1024.0 / 1e6;
  Row("stripped game binary, MB (unstripped)", binMb >= 0 ? Fmt("%.2f", binMb * kMiB) + Fmt(" (%.1f)", unstrippedMb * kMiB) : "-",
      "", "<= 8 MB", check(binMb >= 0, binMb * kMiB <= kBinaryMb));
  std::printf("  draw calls per frame, median / P99 / worst (main pass; shadow and UI apart):\n");
  {
    auto [a, b] = both("all.draws", "%.0f");
    Row("  all frames", a, b, "", "");
  }
  {
    auto [a, b] = both("battle.draws", "%.0f");
    const bool m = Get(S, "battle.draws.n", 0) > 0 || Get(O, "battle.draws.n", 0) > 0;
    const bool ok = Get(S, "battle.draws.worst", 0) <= kBattleDrawCalls && Get(O, "battle.draws.worst", 0) <= kBattleDrawCalls;
    Row("  battle frames", a, b, "<= 60", check(m, ok));
  }
  {
    auto [a, b] = both("battle.allDraws", "%.0f");
    Row("  battle frames, main + shadow + UI", a, b, "", "");
  }
  std::printf("\nlevel preparations (wall and CPU ms, allocations, rooms / expected, physics bodies before -> after):\n");
  for (const ModeResult& r : results)
    for (const std::string& l : r.preps) {
      std::istringstream s(l);
      std::string k;
      double ms = 0, cpu = 0, allocs = 0, rooms = 0, expected = 0, b0 = 0, b1 = 0;
      s >> k >> ms >> cpu >> allocs >> rooms >> expected >> b0 >> b1;
      std::printf("  %-9s level %-3d %7.2f / %5.2f ms %8.0f allocs  %2.0f / %2.0f rooms  %5.0f -> %5.0f bodies\n",
                  r.mode.c_str(), std::atoi(k.c_str() + 4) + 1, ms, cpu, allocs, rooms, expected, b0, b1);
    }
  std::printf("\nbench_game: %s\n", !allRan ? "a run failed: see above" : allOk ? "every target met" : "some targets MISSED");
  std::error_code ec;
  if (allRan) fs::remove_all(work, ec);
  else std::printf("bench_game: logs kept in %s\n", work.c_str());
  return allRan ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
  // Only the first argument is looked at, so Spawn's callers must put --child directly after the
  // program's path.
  if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return RunChild(argc, argv);
  return RunParent(argc, argv);
}
