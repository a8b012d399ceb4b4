// The shipped game in a headless world, driven the way a player drives it: the main scene loaded from
// assets/, controls found by object path or name, taps as pointer events (down on one frame, up on the
// next, at the control's centre), a finger held on the joystick, frames advanced until something shows,
// and the platform's stop. Free of any test framework, so behaviour tests, end-to-end checks and tools
// can all use it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/app/Engine.h"
#include "platform/app/World.h"
#include "platform/render/InputEvent.h"
#include "platform/ui/Canvas.h"

class Component;
class GameObject;
class InterfacePanel;
class Renderer;
class Transform;

struct SceneDriverOptions {
  uint64_t seed = 1;  // the global generator is seeded with it before the scene loads
  // A GL renderer (an offscreen SdlApp's) for Capture(). It draws only when a frame is captured, so a
  // long run costs no more than a headless one. Null: the null renderer, nothing can be captured.
  Renderer* renderer = nullptr;
  int width = 1080, height = 1920;  // the screen, in pixels
  SafeInsets insets;                // notch and home-bar edges of that screen
  // Preference entries present before the scene loads (the profile text under its key, settings...);
  // with a data folder they are written into its file as well.
  std::map<std::string, std::string> prefs;
  // A data folder: the preferences live in its file-backed store (what the next start on that folder
  // reads) and the log is copied there, as the game binary keeps them. Empty: preferences in memory
  // only, gone with the driver.
  std::string dataDir;
  bool audio = true;  // a silent device (sources keep their play state); false: no device at all
  float frameDt = 1.f / 60.f;
  std::string scenePath = "scenes/Main.json";
};

class SceneDriver {
 public:
  explicit SceneDriver(const SceneDriverOptions& options = {});
  ~SceneDriver();
  SceneDriver(const SceneDriver&) = delete;
  SceneDriver& operator=(const SceneDriver&) = delete;

  // Whether the scene loaded; when not, loadErrors() lists every error and the world stays empty.
  bool loaded() const { return loaded_; }
  const std::vector<std::string>& loadErrors() const { return loadErrors_; }
  // The same, one per line, for a failure message.
  std::string LoadErrorText() const;

  World& world() { return *world_; }
  Scene& scene() { return world_->scene(); }
  Engine& engine() { return engine_; }
  const SceneDriverOptions& options() const { return options_; }
  // Game seconds driven since the scene loaded.
  float seconds() const { return seconds_; }

  // ---- frames ----
  void Step();
  void Advance(float seconds);
  // Frames until pred() holds (checked before each frame); false when maxSeconds passed first.
  template <class P>
  bool AdvanceUntil(P pred, float maxSeconds) {
    float t = 0.f;
    while (!pred()) {
      if (t >= maxSeconds) return false;
      Step();
      t += options_.frameDt;
    }
    return true;
  }
  // Runs before every input of the next frames: a bot's tick, a recorder. Cleared with an empty one.
  void SetEveryFrame(std::function<void(float dt)> f) { everyFrame_ = std::move(f); }
  // Runs after every frame has run, so it sees that frame's result, as the game's own loop hands each
  // finished frame to its bot. Cleared with an empty one.
  void SetAfterEveryFrame(std::function<void(float dt)> f) { afterFrame_ = std::move(f); }

  // ---- finding things ----
  // An object by its path from a root ("UI/Safe/Main/Content/TapToPlay"), else the first object of that
  // name anywhere (active or not); null when neither exists.
  GameObject* Find(std::string_view pathOrName) const;
  template <class T>
  T* Get(std::string_view pathOrName) const {
    GameObject* go = Find(pathOrName);
    return go ? go->template GetComponent<T>() : nullptr;
  }
  // The first component of the type on an active object.
  template <class T>
  T* FindObject() const {
    return world_->scene().FindObjectOfType<T>();
  }
  static bool Shown(const Component* c);
  static bool Shown(const Transform* t);
  static bool PanelShown(const InterfacePanel* panel);

  // ---- the finger ----
  // A tap on the control: pressed at its centre for one frame, lifted on the next. Returns whether the
  // control itself took the press (false when it is hidden, disabled from taking pointers, or covered by
  // something on top); the events are sent either way, as a finger would be.
  bool Tap(const Component* control);
  bool Tap(std::string_view pathOrName);
  // A thumb on the joystick pushed toward a world direction (x east, y north); zero lifts it. The thumb
  // lands in the lower middle of the screen the first time and stays down until lifted.
  void HoldStick(glm::vec2 worldDirection);
  void ReleaseStick() { HoldStick({0.f, 0.f}); }
  // Where a thumb lands on the joystick, the driver's and the bot's alike: the lower middle of the
  // screen, inside the joystick's area on every screen size.
  static glm::vec2 ThumbRest();
  // Delivers a window event as the app does.
  void Feed(const InputEvent& e);
  // The same, as a function to hand to a bot.
  std::function<void(const InputEvent&)> Feeder();

  // ---- pictures ----
  // Switches the screen (and safe insets) the canvases and the renderer use.
  void SetScreen(int width, int height, SafeInsets insets = {});
  // Draws the current state and writes it as a PNG; false (and one log line) without a GL renderer or
  // when the file cannot be written.
  bool Capture(const std::string& path);
  // Draws the current state and returns its pixels (RGBA8, rows top to bottom); false without GL.
  bool Draw(std::vector<uint8_t>& rgba, int& width, int& height);

  // ---- the platform ----
  // The app sent to the background (true) or brought back, as the platform tells it.
  void Pause(bool paused) { world_->Pause(paused); }
  // Ends the world now; returns the static events that still hold handlers afterwards (a missing
  // unsubscribe) and clears them so the next world starts clean. Safe to call twice.
  std::vector<std::string> TearDown();
  // The platform's end of an app: pause, quit, then the same teardown. Safe to call twice, and after
  // TearDown (then it does nothing).
  std::vector<std::string> Stop();

  static constexpr int kTapFinger = 5;    // apart from the bot's fingers, so both can act in one run
  static constexpr int kStickFinger = 4;
  static constexpr float kStickReach = 260.f;  // pixels past where the thumb landed: full speed

 private:
  SceneDriverOptions options_;
  std::unique_ptr<World> world_;
  Engine engine_;
  bool loaded_ = false;
  std::vector<std::string> loadErrors_;
  float seconds_ = 0.f;
  std::function<void(float)> everyFrame_;
  std::function<void(float)> afterFrame_;
  bool stickHeld_ = false;
  glm::vec2 stickBase_{0.f};
  bool tornDown_ = false;
};
