// SDL window, GL ES 3 context and event translation; falls back to offscreen, then to no GL at all.
#include "platform/app/SdlApp.h"

#include <SDL2/SDL.h>
#include <GLES3/gl3.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/app/Screenshot.h"
#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/NullRenderer.h"

namespace {
SdlApp* gCurrent = nullptr;

void CopyName(char (&dst)[24], const char* src) {
  std::snprintf(dst, sizeof(dst), "%s", src ? src : "");
}

bool IsOffscreenDriver(const char* d) { return d && (std::strcmp(d, "offscreen") == 0 || std::strcmp(d, "dummy") == 0); }
}  // namespace

// The GL driver keeps allocations made while a context is created and made current, and unloads
// itself at exit, so the leak checker sees them without names. They are not ours; every executable that
// makes a context through this app links this, so each of them runs clean. (One definition per program:
// add patterns here rather than defining the hook again.)
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libGLdispatch.so\n"
         "leak:libEGL_mesa.so\n"
         "leak:libgallium\n"
         "leak:swrast_dri.so\n"
         "leak:libSDL2-2.0.so\n"
         "leak:libdbus-1.so\n";
}

#if defined(__SANITIZE_ADDRESS__)
// Keeps every library loaded so far mapped until exit, the driver among them, so the leak report can
// name (and the hook above suppress) its frames instead of showing an unloaded module.
static void PinLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}
#else
static void PinLoadedLibraries() {}
#endif

struct SdlApp::Sdl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::vector<SDL_GameController*> pads;
  bool inited = false;
};

SdlApp::SdlApp(const SdlAppConfig& config) : config_(config), sdl_(std::make_unique<Sdl>()), previous_(gCurrent) {
  gCurrent = this;
  lifecycle_.onPause = [this](bool paused) {
    if (onPause) onPause(paused);
  };
  // Override priority: --headless, and the fallback below, win over a driver named in the environment.
  if (config.headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  // Touch makes its own pointer events; the copies SDL would synthesise as mouse events are dropped below.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  bool inited = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) == 0;
  if (!inited && !config.headless) {
    // No display could be opened: try again without one.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    inited = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  }
  sdl_->inited = inited;
  const char* driver = inited ? SDL_GetCurrentVideoDriver() : nullptr;
  headless_ = config.headless || !inited || IsOffscreenDriver(driver);

  if (inited) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Frames are drawn into the renderer's own framebuffer; the window's needs no depth.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!headless_) flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Offscreen nothing is shown, and frames go to the renderer's own target at the configured size: a
    // window that size would only hold an unused colour buffer (8 MB at 1080x1920), so it is one pixel.
    const int windowW = headless_ ? 1 : std::max(1, config.width);
    const int windowH = headless_ ? 1 : std::max(1, config.height);
    sdl_->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowW,
                                    windowH, flags);
    if (sdl_->window) sdl_->context = SDL_GL_CreateContext(sdl_->window);
    if (sdl_->context) {
      SDL_GL_MakeCurrent(sdl_->window, sdl_->context);
      PinLoadedLibraries();
      if (!headless_) SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
    }
  }

  UpdateDrawableSize();
  if (sdl_->context) {
    const int msaa = config.msaaSamples >= 0 ? config.msaaSamples : (headless_ ? 0 : 4);
    auto gl = std::make_unique<GlRenderer>(drawW_, drawH_, msaa);
    if (gl->ok()) {
      gl->SetBlitToWindow(!headless_);
      gl_ = gl.get();
      renderer_ = std::move(gl);
    }
  }
  if (!renderer_) renderer_ = std::make_unique<NullRenderer>(drawW_, drawH_);
  if (!headless_ && sdl_->window) {
    SDL_Window* w = sdl_->window;
    renderer_->SetPresent([w] { SDL_GL_SwapWindow(w); });
  }

  const char* glVersion = gl_ ? reinterpret_cast<const char*>(glGetString(GL_VERSION)) : nullptr;
  const char* glName = gl_ ? reinterpret_cast<const char*>(glGetString(GL_RENDERER)) : nullptr;
  if (!gl_)
    Log::Write("app: no GL context (%s); running without drawing", inited ? SDL_GetError() : "SDL video did not start");
  else if (headless_)
    Log::Write("app: %s; rendering offscreen at %dx%d (%s, %s)", config.headless ? "headless" : "no display", drawW_,
               drawH_, glVersion, glName);
  else
    Log::Write("app: window %dx%d, %dx%d pixels (%s, %s)", config.width, config.height, drawW_, drawH_, glVersion,
               glName);
}

SdlApp::~SdlApp() {
  renderer_.reset();  // its GL objects go while the context is still there
  for (SDL_GameController* p : sdl_->pads) SDL_GameControllerClose(p);
  if (sdl_->context) SDL_GL_DeleteContext(sdl_->context);
  if (sdl_->window) SDL_DestroyWindow(sdl_->window);
  if (sdl_->inited) SDL_Quit();
  if (gCurrent == this) gCurrent = previous_;
}

SdlApp* SdlApp::Current() { return gCurrent; }

double SdlApp::Now() const {
  return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

void SdlApp::UpdateDrawableSize() {
  int ww = config_.width, wh = config_.height;
  drawW_ = ww;
  drawH_ = wh;
  if (sdl_->window && !headless_) {
    SDL_GetWindowSize(sdl_->window, &ww, &wh);
    if (sdl_->context) SDL_GL_GetDrawableSize(sdl_->window, &drawW_, &drawH_);
    else drawW_ = ww, drawH_ = wh;
  }
  drawW_ = std::max(1, drawW_);
  drawH_ = std::max(1, drawH_);
  pixelScale_ = ww > 0 ? float(drawW_) / float(ww) : 1.f;
  if (renderer_) renderer_->SetTargetSize(drawW_, drawH_);
}

void SdlApp::PollEvents() {
  if (!sdl_->inited) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (onRawEvent) onRawEvent(e);
    Translate(e);
  }
}

void SdlApp::WaitEvents(int timeoutMs) {
  if (!sdl_->inited) return;
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, timeoutMs) == 1) {
    if (onRawEvent) onRawEvent(e);
    Translate(e);
  }
  PollEvents();
}

void SdlApp::Translate(const SDL_Event& e) {
  InputEvent in;
  auto pointer = [&](InputEvent::Type t, int id, float x, float y) {
    in.type = t;
    in.pointerId = id;
    in.x = x;
    in.y = y;
    if (onInput) onInput(in);
  };
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:  // a phone ending the app: the last chance to save, like a quit
      quit_ = true;
      if (onQuit) onQuit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      lifecycle_.Handle(AppEvent::EnteredBackground);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      lifecycle_.Handle(AppEvent::EnteredForeground);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED: lifecycle_.Handle(AppEvent::WindowMinimized); break;
        case SDL_WINDOWEVENT_HIDDEN: lifecycle_.Handle(AppEvent::WindowHidden); break;
        // Un-minimising may come as any of these, depending on the window system and the window's state.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: lifecycle_.Handle(AppEvent::WindowShown); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: lifecycle_.Handle(AppEvent::FocusLost); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: lifecycle_.Handle(AppEvent::FocusGained); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateDrawableSize(); break;
        default: break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      pointer(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp,
              InputEvent::kMousePointer, float(e.button.x) * pixelScale_, float(e.button.y) * pixelScale_);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      pointer(InputEvent::Type::PointerMove, InputEvent::kMousePointer, float(e.motion.x) * pixelScale_,
              float(e.motion.y) * pixelScale_);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const auto t = e.type == SDL_FINGERDOWN ? InputEvent::Type::PointerDown
                     : e.type == SDL_FINGERUP ? InputEvent::Type::PointerUp
                                              : InputEvent::Type::PointerMove;
      pointer(t, int(e.tfinger.fingerId & 0x7fffffff), e.tfinger.x * float(drawW_), e.tfinger.y * float(drawH_));
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      in.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
      CopyName(in.name, SDL_GetKeyName(e.key.keysym.sym));
      in.repeat = e.key.repeat != 0;
      if (e.type == SDL_KEYDOWN && !in.repeat && e.key.keysym.sym == SDLK_F12) {
        char path[512];
        std::snprintf(path, sizeof(path), "%s/screenshot-%03d.png", config_.screenshotDir.c_str(), screenshotCount_++);
        if (Screenshot::Capture(path)) Log::Write("app: screenshot written to %s", path);
      }
      if (onInput) onInput(in);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* p = SDL_GameControllerOpen(e.cdevice.which)) sdl_->pads.push_back(p);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = sdl_->pads.begin(); it != sdl_->pads.end(); ++it)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
          SDL_GameControllerClose(*it);
          sdl_->pads.erase(it);
          break;
        }
      break;
    case SDL_CONTROLLERAXISMOTION: {
      static constexpr InputEvent::Axis kAxes[] = {InputEvent::Axis::LeftX,       InputEvent::Axis::LeftY,
                                                   InputEvent::Axis::RightX,      InputEvent::Axis::RightY,
                                                   InputEvent::Axis::TriggerLeft, InputEvent::Axis::TriggerRight};
      if (e.caxis.axis >= 6) break;
      in.type = InputEvent::Type::GamepadAxis;
      in.gamepadId = int(e.caxis.which);
      in.axis = kAxes[e.caxis.axis];
      in.value = std::clamp(float(e.caxis.value) / 32767.f, -1.f, 1.f);
      if (onInput) onInput(in);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      in.type = e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Type::GamepadButtonDown
                                                   : InputEvent::Type::GamepadButtonUp;
      in.gamepadId = int(e.cbutton.which);
      CopyName(in.name, SDL_GameControllerGetStringForButton(SDL_GameControllerButton(e.cbutton.button)));
      if (onInput) onInput(in);
      break;
    default:
      break;
  }
}
