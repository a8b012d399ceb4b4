// The shipped game in this process, as the game binary builds it: the scene driver's world with the
// profile in the file-backed preference store of a data folder (the file the next start reads), input only
// as pointer events on the screen (taps on the real buttons, a thumb on the joystick, the autoplay bot),
// and the stop the platform makes (pause, then quit) before the world is torn down.
#pragma once
#include <memory>
#include <string>

#include "bot/AutoPlayer.h"
#include "bot/ScreenTouch.h"
#include "platform/render/InputEvent.h"
#include "support/SceneDriver.h"

class ShippedGame : public SceneDriver {
 public:
  // The bot's thumb is finger 0 and its tapping finger 1; the driver's own fingers are apart from them.
  static constexpr int kBotStickFinger = 0;
  static constexpr int kBotButtonFinger = 1;

  ShippedGame(const std::string& dataDir, uint64_t seed) : SceneDriver(Options(dataDir, seed)) {
    // The bot looks at each frame after it ran, as in the game's run loop.
    SetAfterEveryFrame([this](float dt) {
      if (bot_) bot_->Tick(dt);
    });
  }
  // A game that is simply dropped still ends as the platform ends it.
  ~ShippedGame() { Stop(); }

  // Taking over from the bot lifts its thumb, so the joystick is free for ours. Handing back starts a bot
  // afresh, which reads the screen as it finds it (one that went on where it stopped would steer a thumb
  // it no longer has on the joystick).
  void BotPlays(bool plays) {
    if (plays && !bot_) {
      AutoPlayerOptions o;
      o.levels = -1;
      bot_ = std::make_unique<AutoPlayer>(world(), Feeder(), o);
    }
    if (!plays && bot_) {
      Feed(ScreenTouch::Pointer(InputEvent::Type::PointerUp, kBotStickFinger, ThumbRest()));
      Feed(ScreenTouch::Pointer(InputEvent::Type::PointerUp, kBotButtonFinger, {-1.f, -1.f}));
      bot_.reset();
    }
  }

  // The platform's stop, with the bot gone first: it must not act on a world that is ending.
  std::vector<std::string> Stop() {
    bot_.reset();
    return SceneDriver::Stop();
  }

 private:
  static SceneDriverOptions Options(const std::string& dataDir, uint64_t seed) {
    SceneDriverOptions o;
    o.dataDir = dataDir;
    o.seed = seed;
    return o;
  }

  std::unique_ptr<AutoPlayer> bot_;
};
