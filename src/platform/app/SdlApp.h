// The desktop app shell: a portrait SDL window with a GL ES 3 context (or an offscreen one when there is
// no display or when asked), its events turned into InputEvents, pause / resume and quit.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/app/AppLifecycle.h"
#include "platform/render/InputEvent.h"
#include "platform/render/Renderer.h"

class GlRenderer;
union SDL_Event;

struct SdlAppConfig {
  std::string title = "Room Rush";
  int width = 540, height = 960;  // window size in screen points, or the offscreen frame in pixels
  bool headless = false;          // render offscreen even when a display is there
  bool vsync = true;
  int msaaSamples = -1;           // -1: 4 in a window, none offscreen (software GL pays for every sample)
  std::string screenshotDir = ".";  // where F12 writes
};

class SdlApp : public AppEvents {
 public:
  explicit SdlApp(const SdlAppConfig& config = {});
  ~SdlApp() override;
  SdlApp(const SdlApp&) = delete;
  SdlApp& operator=(const SdlApp&) = delete;

  static SdlApp* Current();

  // False when not even an offscreen GL context could be made; renderer() is then a NullRenderer.
  bool hasGl() const { return gl_ != nullptr; }
  bool headless() const { return headless_; }
  // The renderer drawing into this app's window or offscreen frame; add it to the frame loop.
  Renderer& renderer() { return *renderer_; }
  int drawableWidth() const { return drawW_; }
  int drawableHeight() const { return drawH_; }
  // Drawable pixels per window point (2 on a high-DPI screen).
  float pixelScale() const { return pixelScale_; }

  // Drains the window's events: input to onInput; the app's background / foreground and the window's
  // minimise, hide and show to onPause (only on a change, see AppLifecycle); a close request sets
  // quitRequested() and calls onQuit.
  void PollEvents() override;
  // As PollEvents, after sleeping until an event arrives or timeoutMs pass.
  void WaitEvents(int timeoutMs) override;
  bool paused() const override { return lifecycle_.paused(); }
  bool quitRequested() const override { return quit_; }
  void RequestQuit() { quit_ = true; }
  // Seconds from an arbitrary start, for the frame clock.
  double Now() const;

  std::function<void(const InputEvent&)> onInput;
  std::function<void(bool paused)> onPause;
  std::function<void()> onQuit;
  // Every raw event before it is translated, for platform code that needs more (never game code).
  std::function<void(const SDL_Event&)> onRawEvent;

 private:
  void Translate(const SDL_Event& e);
  void UpdateDrawableSize();

  SdlAppConfig config_;
  struct Sdl;
  std::unique_ptr<Sdl> sdl_;
  std::unique_ptr<Renderer> renderer_;
  GlRenderer* gl_ = nullptr;
  bool headless_ = false;
  bool quit_ = false;
  AppLifecycle lifecycle_;
  int drawW_ = 0, drawH_ = 0;
  float pixelScale_ = 1.f;
  int screenshotCount_ = 0;
  SdlApp* previous_ = nullptr;
};
