// Puts every engine service into a World in frame order, headless or on the window's GL context.
// Tests, the bot, the benchmarks and the game all build their world through here, so they run the
// same engine.
#pragma once
#include <memory>
#include <string>

#include "platform/app/World.h"

class AssetDatabase;
class PhysicsWorld;
class RoutineRunner;
class TweenRunner;
class UiInput;
class UiRenderer;
class AudioDevice;
class Renderer;
class PrefStore;
class Vibrator;
class Analytics;
class LogFile;

struct EngineOptions {
  std::string assetsRoot;      // empty: the repo's assets/ folder
  std::string dataDir;         // empty: the per-user data folder (AppInfo)
  bool filePrefs = false;      // true: the profile lives in a file in the data folder; false: in memory
  bool audio = false;          // open OpenAL (silent null device when none); false: no device at all
  bool mute = false;
  bool logFile = false;        // copy the log to the data folder
  Renderer* renderer = nullptr;  // the window's renderer; null: a NullRenderer of the size below
  int width = 1080, height = 1920;
};

struct Engine {
  AssetDatabase* assets = nullptr;
  PhysicsWorld* physics = nullptr;
  RoutineRunner* routines = nullptr;
  TweenRunner* tweens = nullptr;
  UiInput* input = nullptr;
  UiRenderer* uiRenderer = nullptr;
  AudioDevice* audio = nullptr;
  Renderer* renderer = nullptr;
  PrefStore* prefs = nullptr;
  Vibrator* vibrator = nullptr;
  Analytics* analytics = nullptr;

  struct Owned;
};

// Adds the services to world (which must have no objects yet). The renderer, if given, stays the
// caller's; everything else is owned by the world and outlives its scene.
Engine InstallEngine(World& world, const EngineOptions& options = {});
