// Connects the bot and the run summary to the game's run loop.
#include <chrono>
#include <cstdio>
#include <memory>

#include "bot/AutoPlayer.h"
#include "platform/app/GameRunner.h"
#include "platform/app/ProcessStats.h"
#include "platform/app/World.h"
#include "platform/core/Scene.h"
#include "profile/Player.h"
#include "profile/PlayerStorage.h"
#include "ui/MainPanelController.h"

namespace {
// State the hooks below share for one run. The bot stays null unless autoplay was asked for, so
// each hook that uses it checks first.
struct BotRun {
  std::unique_ptr<AutoPlayer> bot;
  std::chrono::steady_clock::time_point start;
  long frames = 0;
  std::string screenshotsDir;
};
// A function-local static is built on first use, so the captureless hooks can reach it whatever
// the order of static initialisation.
BotRun& Run() {
  static BotRun r;
  return r;
}

// Initialising this constant runs the lambda before main's body, which installs the hooks; the
// stored value itself carries nothing.
const bool hooked = [] {
  GameHooks& h = GetGameHooks();
  h.replayPrefKeys = {"_playerSave"};  // where the profile store keeps the profile
  h.onStarted = [](World& world, const CommandLine& cmd, std::function<void(const InputEvent&)> feed) {
    BotRun& r = Run();
    r.start = std::chrono::steady_clock::now();
    r.frames = 0;
    r.screenshotsDir = cmd.screenshotsDir;
    // The clock and frame count are set above this return, so a run without the bot still gets its
    // summary.
    if (!cmd.autoplay) return;
    AutoPlayerOptions o;
    o.levels = cmd.levels;
    o.screenshotsDir = cmd.screenshotsDir;
    if (cmd.seed) o.seed = *cmd.seed;
    r.bot = std::make_unique<AutoPlayer>(world, std::move(feed), o);
    std::printf("game: autoplay on, %d level(s)\n", o.levels);
  };
  h.onFrame = [](World& world) {
    BotRun& r = Run();
    ++r.frames;
    if (!r.bot) return true;
    // The bot's clock advances a fixed step per frame, whatever the wall time: its 0.6 s reading
    // delay lasts about 36 frames, even when frames run faster than real time.
    return r.bot->Tick(1.f / 60.f);
  };
  h.frameTag = [] {
    const BotRun& r = Run();
    return r.bot ? r.bot->tag() : FrameTag{};
  };
  h.onFinished = [](World& world) {
    BotRun& r = Run();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - r.start).count();
    const Player* p = nullptr;
    if (auto* main = world.scene().FindObjectOfType<MainPanelController>())
      if (main->playerStorageSO) p = &main->playerStorageSO->ConcretePlayer();
    std::printf("game: summary: %ld frames in %.1f s (%.0f frames per second)\n", r.frames, wall,
                wall > 0 ? r.frames / wall : 0.0);
    if (r.bot) {
      const AutoPlayerStats& s = r.bot->stats();
      std::printf("game: summary: %d level(s) finished: %d victories, %d defeats, %d stuck\n", s.levelsFinished,
                  s.victories, s.defeats, s.stuck);
      // Set only when the fifth level finishes, so shorter runs skip this line.
      if (s.rssWarmKb > 0)
        std::printf("game: summary: memory %lld KiB after level 5, %lld KiB at the end, peak %lld KiB\n",
                    static_cast<long long>(s.rssWarmKb), static_cast<long long>(ProcessStats::ResidentKb()),
                    static_cast<long long>(ProcessStats::PeakResidentKb()));
      if (s.screenshots > 0)
        std::printf("game: summary: %d screenshot(s) in %s\n", s.screenshots, r.screenshotsDir.c_str());
    }
    if (p) {
      std::printf("game: summary: coins %d, mission %d, heroes owned %zu, current hero %d\n", p->PlayerCoins(),
                  p->PlayerCurrentMission(), p->GetPlayerHeroes().size(), static_cast<int>(p->GetCurrentHero()));
    }
    // Comes last because s refers into the bot. Without it the static would keep the bot, and its
    // World reference, until program exit.
    r.bot.reset();
  };
  return true;
}();
}  // namespace
