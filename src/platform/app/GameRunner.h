// Runs the game as the command line asks: a window driven by the clock, or offscreen fixed frames.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/app/CommandLine.h"
#include "platform/app/FrameTimes.h"

class World;
struct Engine;

struct InputEvent;

// Hooks the game side fills in: the bot and the end-of-run summary live outside the engine.
struct GameHooks {
  // Called once after the scene loaded. `feed` delivers input the way the window does (and records it
  // with --record); a replay passes a feed that ignores everything, since the tape drives the input.
  std::function<void(World&, const CommandLine&, std::function<void(const InputEvent&)> feed)> onStarted;
  // Called every frame after the world stepped; return false to stop the run.
  std::function<bool(World&)> onFrame;
  // Preference keys a recording keeps as they were at its start, so its replay starts from the same state.
  std::vector<std::string> replayPrefKeys;
  // Called once at the end; prints what the run did.
  std::function<void(World&)> onFinished;
  // Called once the engine is installed, just before the scene loads: measurement tools read the
  // services (renderer, UI renderer, physics) and time the start-up phases here.
  std::function<void(World&, Engine&)> onEngineInstalled;
  // What the frame just stepped was doing (level, room, fighting), recorded beside its cost for the
  // benchmarks; unset, every frame is outside any room.
  std::function<FrameTag()> frameTag;
};
GameHooks& GetGameHooks();

// The scene file the game starts from.
inline constexpr const char* kMainScenePath = "scenes/Main.json";

// Returns the process exit code.
int RunGame(const CommandLine& cmd);
