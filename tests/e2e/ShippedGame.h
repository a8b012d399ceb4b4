// The shipped game in this process, as the game binary builds it: the main scene loaded from assets/ on
// the real engine, the profile in the file-backed preference store of a data folder, input only as
// pointer events on the screen (taps on the real buttons, a thumb on the joystick, the autoplay bot),
// and the stop the platform makes (pause, then quit) before the world is torn down. (The screens' scene
// driver keeps its preferences in memory; these runs need the file that the next start reads.)
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "bot/AutoPlayer.h"
#include "bot/ScreenTouch.h"
#include "platform/app/Engine.h"
#include "platform/app/GameRunner.h"
#include "platform/app/World.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/InputEvent.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"
#include "ui/InterfacePanel.h"

class ShippedGame {
 public:
  static constexpr float kFrameDt = 1.f / 60.f;
  // The bot's thumb is finger 0 and its tapping finger 1; ours are apart from them.
  static constexpr int kBotStickFinger = 0;
  static constexpr int kBotButtonFinger = 1;
  static constexpr int kTapFinger = 7;
  static constexpr int kStickFinger = 6;
  static constexpr float kStickReach = 260.f;  // pixels past where the thumb landed: full speed

  ShippedGame(const std::string& dataDir, uint64_t seed) {
    Random::Seed(seed);
    world_ = std::make_unique<World>();
    EngineOptions eo;
    eo.dataDir = dataDir;
    eo.filePrefs = true;
    eo.audio = true;
    eo.mute = true;
    eo.logFile = true;
    engine_ = InstallEngine(*world_, eo);
    // As at the game's start: every catalogue must hold all that the game can ask of it.
    engine_.assets->SetWholeGame(true);
    LoadResult r = engine_.assets->LoadScene(kMainScenePath, world_->scene());
    for (const auto& e : r.errors) loadErrors_ += "\n  " + e;
    loaded_ = r.ok();
  }
  ~ShippedGame() { Stop(); }
  ShippedGame(const ShippedGame&) = delete;
  ShippedGame& operator=(const ShippedGame&) = delete;

  bool loaded() const { return loaded_; }
  const std::string& loadErrors() const { return loadErrors_; }
  World& world() { return *world_; }
  Scene& scene() { return world_->scene(); }
  PrefStore& prefs() { return *engine_.prefs; }
  float seconds() const { return seconds_; }

  template <class T>
  T* Find() const {
    return world_->scene().FindObjectOfType<T>();
  }
  static bool Shown(const Component* c) { return ScreenTouch::Shown(c); }
  static bool Shown(const Transform* t) { return t && t->gameObject().activeInHierarchy(); }
  static bool PanelShown(const InterfacePanel* p) { return ScreenTouch::PanelShown(p); }

  // ---- frames: the bot, when it plays, looks at each frame after it ran, as in the game's run loop ----
  void Step() {
    world_->Step(kFrameDt);
    seconds_ += kFrameDt;
    if (bot_) bot_->Tick(kFrameDt);
  }
  void Advance(float s) {
    for (float t = 0.f; t < s; t += kFrameDt) Step();
  }
  template <class P>
  bool AdvanceUntil(P pred, float maxSeconds) {
    for (float t = 0.f; !pred(); t += kFrameDt) {
      if (t >= maxSeconds) return false;
      Step();
    }
    return true;
  }

  // ---- the bot ----
  // Taking over from it lifts its thumb, so the joystick is free for ours. Handing back starts a bot
  // afresh, which reads the screen as it finds it (one that went on where it stopped would steer a thumb
  // it no longer has on the joystick).
  void BotPlays(bool plays) {
    if (plays && !bot_) {
      AutoPlayerOptions o;
      o.levels = -1;
      bot_ = std::make_unique<AutoPlayer>(*world_, [this](const InputEvent& e) { Feed(e); }, o);
    }
    if (!plays && bot_) {
      Feed(Pointer(InputEvent::Type::PointerUp, kBotStickFinger, StickBase()));
      Feed(Pointer(InputEvent::Type::PointerUp, kBotButtonFinger, {-1.f, -1.f}));
      bot_.reset();
    }
  }

  // ---- our finger ----
  // A tap at the control's centre: down on one frame, up on the next.
  void Tap(const Component* control) {
    const glm::vec2 at = Centre(control);
    Feed(Pointer(InputEvent::Type::PointerDown, kTapFinger, at));
    Step();
    Feed(Pointer(InputEvent::Type::PointerUp, kTapFinger, at));
    Step();
  }
  // A thumb on the joystick pushed toward a world direction (x east, y north); zero lifts it.
  void HoldStick(glm::vec2 worldDirection) {
    if (glm::length(worldDirection) < 1e-3f) {
      if (stickHeld_) Feed(Pointer(InputEvent::Type::PointerUp, kStickFinger, stickBase_));
      stickHeld_ = false;
      return;
    }
    if (!stickHeld_) {
      stickBase_ = StickBase();
      Feed(Pointer(InputEvent::Type::PointerDown, kStickFinger, stickBase_));
      stickHeld_ = true;
    }
    const glm::vec2 d = glm::normalize(worldDirection);
    Feed(Pointer(InputEvent::Type::PointerMove, kStickFinger, stickBase_ + glm::vec2(d.x, -d.y) * kStickReach));
  }
  void Feed(const InputEvent& e) { engine_.input->Handle(e); }

  // ---- the platform's stop ----
  void Pause(bool paused) { world_->Pause(paused); }
  // Pause, quit, tear down, as the platform ends an app; returns the static events still holding
  // handlers afterwards (a missing unsubscribe) and clears them so the next world starts clean.
  std::vector<std::string> Stop() {
    if (!world_) return {};
    bot_.reset();
    world_->Pause(true);
    world_->Quit();
    world_.reset();
    std::vector<std::string> left = EventRegistry::NonEmpty();
    EventRegistry::ClearAll();
    return left;
  }

 private:
  static InputEvent Pointer(InputEvent::Type t, int finger, glm::vec2 p) { return ScreenTouch::Pointer(t, finger, p); }
  // Where a thumb rests, as the bot's does: the lower middle of the screen, inside the joystick's area.
  static glm::vec2 StickBase() { return Canvas::ScreenSize() * glm::vec2(0.5f, 0.75f); }
  // Off the screen when the control has no rectangle: the tap lands on nothing.
  static glm::vec2 Centre(const Component* c) {
    const RectTransform* r = c ? c->gameObject().GetComponent<RectTransform>() : nullptr;
    return r ? ScreenTouch::Centre(*r) : glm::vec2(-1.f, -1.f);
  }

  std::unique_ptr<World> world_;
  Engine engine_;
  bool loaded_ = false;
  std::string loadErrors_;
  float seconds_ = 0.f;
  std::unique_ptr<AutoPlayer> bot_;
  bool stickHeld_ = false;
  glm::vec2 stickBase_{0.f};
};
