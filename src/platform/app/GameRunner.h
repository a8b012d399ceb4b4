// Runs the game as the command line asks: a window driven by the clock, or offscreen fixed frames.
#pragma once
#include <functional>

#include "platform/app/CommandLine.h"

class World;

// Hooks the game side fills in: the bot and the end-of-run summary live outside the engine.
struct GameHooks {
  // Called once after the scene loaded; returns an object driving input each frame (or null).
  std::function<void(World&)> onStarted;
  // Called every frame after the world stepped; return false to stop the run.
  std::function<bool(World&)> onFrame;
  // Called once at the end; prints what the run did.
  std::function<void(World&)> onFinished;
};
GameHooks& GetGameHooks();

// The scene file the game starts from.
inline constexpr const char* kMainScenePath = "scenes/Main.json";

// Returns the process exit code.
int RunGame(const CommandLine& cmd);
