// html5.h callbacks on the page's #canvas, the WebGL 2 context and the canvas's backing size.
#include "platform/app/web/WebApp.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/NullRenderer.h"

namespace {
constexpr const char* kCanvas = "#canvas";
WebApp* gApp = nullptr;

void CopyName(char (&dst)[24], const char* src) { std::snprintf(dst, sizeof(dst), "%s", src ? src : ""); }

// KeyboardEvent.key to the engine's key names (the desktop's spelling).
void KeyName(const EmscriptenKeyboardEvent& k, char (&out)[24]) {
  static constexpr struct {
    const char* web;
    const char* engine;
  } kNames[] = {{"ArrowLeft", "Left"}, {"ArrowRight", "Right"}, {"ArrowUp", "Up"},   {"ArrowDown", "Down"},
                {" ", "Space"},        {"Enter", "Return"},     {"Escape", "Escape"}, {"Backspace", "Backspace"},
                {"Tab", "Tab"}};
  for (const auto& n : kNames)
    if (std::strcmp(k.key, n.web) == 0) return CopyName(out, n.engine);
  if (k.key[0] && !k.key[1]) {
    const char c = k.key[0];
    const char up[2] = {static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c), 0};
    return CopyName(out, up);
  }
  CopyName(out, k.key);
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  auto* app = static_cast<WebApp*>(user);
  const InputEvent::Type t = type == EMSCRIPTEN_EVENT_TOUCHSTART ? InputEvent::Type::PointerDown
                             : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? InputEvent::Type::PointerMove
                                                                  : InputEvent::Type::PointerUp;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& p = e->touches[i];
    if (!p.isChanged) continue;
    InputEvent in;
    in.type = t;
    // Each finger keeps its browser identifier for its whole touch, so the control it first touched owns it.
    in.pointerId = static_cast<int>(p.identifier & 0x7fffffff);
    in.x = static_cast<float>(p.targetX) * app->pixelRatio();
    in.y = static_cast<float>(p.targetY) * app->pixelRatio();
    app->Queue(in);
  }
  return EM_TRUE;  // no scrolling, zooming or long-press menu
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  auto* app = static_cast<WebApp*>(user);
  if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && e->button != 0) return EM_FALSE;
  InputEvent in;
  in.type = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? InputEvent::Type::PointerDown
            : type == EMSCRIPTEN_EVENT_MOUSEUP ? InputEvent::Type::PointerUp
                                               : InputEvent::Type::PointerMove;
  in.pointerId = InputEvent::kMousePointer;
  in.x = static_cast<float>(e->targetX) * app->pixelRatio();
  in.y = static_cast<float>(e->targetY) * app->pixelRatio();
  app->Queue(in);
  return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
  auto* app = static_cast<WebApp*>(user);
  InputEvent in;
  in.type = type == EMSCRIPTEN_EVENT_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
  KeyName(*e, in.name);
  in.repeat = e->repeat != 0;
  app->Queue(in);
  // Browser shortcuts (reload, developer tools) stay the browser's; keys the game reads do not scroll.
  return e->ctrlKey || e->metaKey || e->altKey || std::strncmp(e->key, "F", 1) == 0 ? EM_FALSE : EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  static_cast<WebApp*>(user)->SetPaused(e->hidden != 0);
  return EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
  static_cast<WebApp*>(user)->Resize();
  return EM_FALSE;
}

// pagehide and pageshow have no html5.h callback; the page's bfcache can keep a hidden page alive.
EM_JS(void, JsWatchPageLifecycle, (), {
  window.addEventListener("pagehide", function() { _GameWebHide(); });
  window.addEventListener("pageshow", function() { if (document.visibilityState !== "hidden") _GameWebShow(); });
  // A change of the pixel ratio (zoom, a window dragged to another screen) resizes no CSS box.
  if (window.matchMedia) {
    const watch = function() {
      const q = window.matchMedia("(resolution: " + window.devicePixelRatio + "dppx)");
      const again = function() { q.removeEventListener("change", again); _GameWebResize(); watch(); };
      q.addEventListener("change", again);
    };
    watch();
  }
});
// The GPU behind the context as the browser names it ("" where it keeps that to itself).
EM_JS(int, JsRendererName, (char* out, int size), {
  let name = "";
  try {
    const gl = GL.currentContext && GL.currentContext.GLctx;
    const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
    name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
  } catch (e) {}
  stringToUTF8(name, out, size);
  return name.length;
});

// A software rasteriser (the browser's fallback with no usable GPU) pays for every sample of every pixel,
// as the desktop's offscreen Mesa does, so it draws without multisampling there.
bool SoftwareRaster(const char* name) {
  return std::strstr(name, "SwiftShader") || std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe");
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void GameWebHide() {
  if (gApp) gApp->SetPaused(true);
}
extern "C" EMSCRIPTEN_KEEPALIVE void GameWebShow() {
  if (gApp) gApp->SetPaused(false);
}
extern "C" EMSCRIPTEN_KEEPALIVE void GameWebResize() {
  if (gApp) gApp->Resize();
}

WebApp::WebApp() {
  gApp = this;
  EmscriptenWebGLContextAttributes a;
  emscripten_webgl_init_context_attributes(&a);
  a.majorVersion = 2;
  a.minorVersion = 0;
  a.alpha = EM_FALSE;
  // Frames are drawn into the renderer's own framebuffer, multisampled there; the canvas needs neither.
  a.depth = EM_FALSE;
  a.stencil = EM_FALSE;
  a.antialias = EM_FALSE;
  a.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  a.failIfMajorPerformanceCaveat = EM_FALSE;
  context_ = emscripten_webgl_create_context(kCanvas, &a);
  if (context_ > 0) emscripten_webgl_make_context_current(context_);

  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  pixelRatio_ = static_cast<float>(emscripten_get_device_pixel_ratio());
  drawW_ = std::max(1, static_cast<int>(std::lround(cssW * pixelRatio_)));
  drawH_ = std::max(1, static_cast<int>(std::lround(cssH * pixelRatio_)));
  emscripten_set_canvas_element_size(kCanvas, drawW_, drawH_);
  char gpu[128] = "";
  if (context_ > 0) JsRendererName(gpu, sizeof gpu);
  const int msaa = SoftwareRaster(gpu) ? 0 : 4;
  if (context_ > 0) {
    auto gl = std::make_unique<GlRenderer>(drawW_, drawH_, msaa);
    if (gl->ok()) {
      gl->SetBlitToWindow(true);
      gl_ = gl.get();
      renderer_ = std::move(gl);
    }
  }
  if (!renderer_) {
    renderer_ = std::make_unique<NullRenderer>(drawW_, drawH_);
    Log::Write("app: no WebGL 2 context (%d); running without drawing", context_);
  } else {
    Log::Write("app: canvas %.0fx%.0f CSS px at pixel ratio %.3g, %dx%d pixels (WebGL 2 on %s, %dx multisampling)",
               cssW, cssH, pixelRatio_, drawW_, drawH_, gpu[0] ? gpu : "an unnamed GPU", msaa);
  }

  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, OnMouse);
  // Move and release on the document, so a drag that leaves the canvas still ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnResize);
  JsWatchPageLifecycle();
  queued_.reserve(64);
  delivering_.reserve(64);
}

WebApp::~WebApp() {
  emscripten_html5_remove_all_event_listeners();
  renderer_.reset();
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
  if (gApp == this) gApp = nullptr;
}

double WebApp::Now() const { return emscripten_get_now() * 1e-3; }

void WebApp::Resize() { resizePending_ = true; }

void WebApp::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (onPause) onPause(paused);
}

void WebApp::PollEvents() {
  if (resizePending_) {
    resizePending_ = false;
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    pixelRatio_ = static_cast<float>(emscripten_get_device_pixel_ratio());
    const int w = std::max(1, static_cast<int>(std::lround(cssW * pixelRatio_)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * pixelRatio_)));
    if (w != drawW_ || h != drawH_) {
      drawW_ = w;
      drawH_ = h;
      emscripten_set_canvas_element_size(kCanvas, w, h);
      renderer_->SetTargetSize(w, h);
    }
  }
  // Swapped out first: a handler may queue more (the bot feeds through the same path).
  delivering_.swap(queued_);
  for (const InputEvent& e : delivering_)
    if (onInput) onInput(e);
  delivering_.clear();
}
