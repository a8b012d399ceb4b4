// Engine assembly: the order of services here is the order each frame phase runs them in.
#include "platform/app/Engine.h"

#include "platform/anim/AnimatorSystem.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioDevice.h"
#include "platform/device/Analytics.h"
#include "platform/device/AppInfo.h"
#ifdef __EMSCRIPTEN__
#include "platform/device/web/WebVibrator.h"
#include "platform/prefs/web/WebPrefStore.h"
#else
#include "platform/device/DesktopVibrator.h"
#endif
#include "platform/device/LogFile.h"
#include "platform/particles/ParticleSimulator.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/FilePrefStore.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/render/NullRenderer.h"
#include "platform/routine/RoutineRunner.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRenderer.h"

struct Engine::Owned {
  // Destroyed in reverse order of declaration: the database goes last, templates outlive everything.
  std::unique_ptr<AssetDatabase> assets;
  std::unique_ptr<LogFile> logFile;
  std::unique_ptr<PrefStore> prefs;
  std::unique_ptr<Analytics> analytics;
  std::unique_ptr<UiRenderer> uiRenderer;
};

Engine InstallEngine(World& world, const EngineOptions& o) {
  Engine e;
  auto owned = std::make_shared<Engine::Owned>();
  if (!o.dataDir.empty()) AppInfo::SetDataFolder(o.dataDir);
  if (o.logFile) owned->logFile = std::make_unique<LogFile>(AppInfo::DataPath("game.log"));
  owned->assets = std::make_unique<AssetDatabase>(o.assetsRoot);
  e.assets = owned->assets.get();
#ifdef __EMSCRIPTEN__
  // The browser's data folder is flushed to IndexedDB after every write.
  if (o.filePrefs) owned->prefs = std::make_unique<WebPrefStore>(AppInfo::DataFolder());
#else
  if (o.filePrefs) owned->prefs = std::make_unique<FilePrefStore>(AppInfo::DataFolder());
#endif
  else owned->prefs = std::make_unique<MemoryPrefStore>();
  e.prefs = owned->prefs.get();
  owned->analytics = std::make_unique<Analytics>(Analytics::DefaultPath());
  e.analytics = owned->analytics.get();

  // Input first, so a frame's Update sees this frame's pointer and keys.
  e.input = world.AddService(std::make_unique<UiInput>());
#ifdef __EMSCRIPTEN__
  auto* vib = world.AddService(std::make_unique<WebVibrator>());
#else
  auto* vib = world.AddService(std::make_unique<DesktopVibrator>());
#endif
  e.vibrator = vib;
  e.physics = world.AddService(std::make_unique<PhysicsWorld>());
  e.routines = world.AddService(std::make_unique<RoutineRunner>());
  e.tweens = world.AddService(std::make_unique<TweenRunner>());
  world.AddService(std::make_unique<AnimatorSystem>());
  world.AddService(std::make_unique<ParticleSimulator>());
  auto* audio = world.AddService(std::make_unique<AudioDevice>());
  if (o.audio) {
    AudioDeviceOptions ao;
    ao.mute = o.mute;
    audio->Init(ao);
  }
  e.audio = audio;
  if (o.renderer) {
    e.renderer = o.renderer;
    world.loop().AddService(o.renderer);
  } else {
    e.renderer = world.AddService(std::make_unique<NullRenderer>(o.width, o.height));
  }
  // The null renderer runs no overlay pass, which is where the UI learns the screen size; give it here.
  Canvas::SetScreen(e.renderer->targetWidth(), e.renderer->targetHeight());
  owned->uiRenderer = std::make_unique<UiRenderer>();
  owned->uiRenderer->Attach(*e.renderer);
  e.uiRenderer = owned->uiRenderer.get();
  world.Keep(std::move(owned));
  return e;
}
