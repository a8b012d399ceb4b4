// The browser app shell: the page's canvas with a WebGL 2 context sized to its CSS box times the device
// pixel ratio, touch, mouse and keyboard turned into InputEvents, and the page's visibility as pause and
// resume. Events arrive between frames and are queued; PollEvents delivers them at the start of a frame.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/render/InputEvent.h"
#include "platform/render/Renderer.h"

class GlRenderer;

class WebApp {
 public:
  WebApp();
  ~WebApp();
  WebApp(const WebApp&) = delete;
  WebApp& operator=(const WebApp&) = delete;

  bool hasGl() const { return gl_ != nullptr; }
  Renderer& renderer() { return *renderer_; }
  int drawableWidth() const { return drawW_; }
  int drawableHeight() const { return drawH_; }
  float pixelRatio() const { return pixelRatio_; }
  bool paused() const { return paused_; }

  // Delivers the queued input to onInput and applies a resize; visibility changes call onPause at once,
  // since a hidden page may never see another frame.
  void PollEvents();
  double Now() const;  // seconds

  // The page's visibility (visibilitychange, pagehide, pageshow); only a change reaches onPause.
  void SetPaused(bool paused);
  // The canvas's CSS box or the pixel ratio changed.
  void Resize();
  void Queue(const InputEvent& e) { queued_.push_back(e); }

  std::function<void(const InputEvent&)> onInput;
  std::function<void(bool paused)> onPause;

 private:
  std::unique_ptr<Renderer> renderer_;
  GlRenderer* gl_ = nullptr;
  std::vector<InputEvent> queued_, delivering_;
  bool paused_ = false;
  bool resizePending_ = false;
  int drawW_ = 1, drawH_ = 1;
  float pixelRatio_ = 1.f;
  int context_ = 0;
};
