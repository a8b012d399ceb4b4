// The app shell offscreen: what each window event becomes, pause reported once per change, quit, F12.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/app/SdlApp.h"

namespace {
// Puts a copy of the event on SDL's queue, so no callback fires until the test calls PollEvents or
// WaitEvents. The ASSERT returns only from this helper: a refused event fails the test but doesn't
// stop it.
void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

// The default which stands for an ordinary mouse; passing SDL_TOUCH_MOUSEID makes the event look
// like the one SDL synthesises from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}
// Finger positions are fractions of the window, 0 to 1, unlike the mouse's pixel coordinates.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event Key(Uint32 type, SDL_Keycode k, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}
SDL_Event Simple(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}
SDL_Event Window(Uint8 ev) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = ev;
  return e;
}

// Gives each test a fresh 200 by 400 headless app whose callbacks record into the fixture's
// fields, so a test pushes events, polls, then compares what was recorded.
class SdlAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test binaries running side by side apart; tests within one process
    // reuse the path, so TearDown has to empty it.
    dir = std::filesystem::temp_directory_path() / ("sdlapp_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    SdlAppConfig cfg;
    cfg.headless = true;
    cfg.width = 200;
    cfg.height = 400;
    cfg.screenshotDir = dir.string();
    app = std::make_unique<SdlApp>(cfg);
    app->onInput = [this](const InputEvent& e) { events.push_back(e); };
    app->onPause = [this](bool p) { pauses.push_back(p); };
    app->onQuit = [this] { ++quits; };
  }
  void TearDown() override {
    // Members are destroyed in reverse order, which would take events and pauses away before the
    // app whose callbacks write to them. Resetting it here ends the app while they still exist.
    app.reset();
    std::filesystem::remove_all(dir);
  }

  std::filesystem::path dir;
  std::unique_ptr<SdlApp> app;
  std::vector<InputEvent> events;
  std::vector<bool> pauses;
  int quits = 0;
};
}  // namespace

TEST_F(SdlAppTest, HeadlessDrawsOffscreenAtTheAskedSize) {
  EXPECT_TRUE(app->headless());
  EXPECT_EQ(app->drawableWidth(), 200);
  EXPECT_EQ(app->drawableHeight(), 400);
  EXPECT_EQ(app->renderer().targetWidth(), 200);
  EXPECT_EQ(app->renderer().targetHeight(), 400);
  EXPECT_EQ(SdlApp::Current(), app.get());
  EXPECT_EQ(Renderer::Current(), &app->renderer());
  // The checks above hold with or without OpenGL ES; only the backend's name tells which renderer
  // the machine allowed.
  if (app->hasGl()) {
    EXPECT_STREQ(app->renderer().BackendName(), "gles3");
  } else {
    EXPECT_STREQ(app->renderer().BackendName(), "null");
  }
}

TEST_F(SdlAppTest, PointersAreReportedInPixelsWithTheirIds) {
  Push(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
  Push(MouseButton(SDL_MOUSEBUTTONUP, 11, 21));
  Push(MouseButton(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID));  // SDL's copy of a touch: dropped
  Push(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  Push(Finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f));
  Push(Finger(SDL_FINGERUP, 7, 1.f, 1.f));
  app->PollEvents();
  ASSERT_EQ(events.size(), 5u);
  struct Expect {
    InputEvent::Type type;
    int id;
    float x, y;
  };
  // Finger fractions are scaled by the 200 by 400 drawable: (0.5, 0.25) becomes (100, 100) and
  // (0.75, 0.5) becomes (150, 200). A touch at (1, 1) gives (200, 400), the far edge itself, one
  // past the last pixel.
  const Expect expected[] = {
      {InputEvent::Type::PointerDown, InputEvent::kMousePointer, 10, 20},
      {InputEvent::Type::PointerUp, InputEvent::kMousePointer, 11, 21},
      {InputEvent::Type::PointerDown, 7, 100, 100},
      {InputEvent::Type::PointerMove, 7, 150, 200},
      {InputEvent::Type::PointerUp, 7, 200, 400},
  };
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].type, expected[i].type);
    EXPECT_EQ(events[i].pointerId, expected[i].id);
    EXPECT_FLOAT_EQ(events[i].x, expected[i].x);
    EXPECT_FLOAT_EQ(events[i].y, expected[i].y);
  }
}

TEST_F(SdlAppTest, KeysAndGamepadsArriveByName) {
  Push(Key(SDL_KEYDOWN, SDLK_a));
  Push(Key(SDL_KEYDOWN, SDLK_a, true));
  Push(Key(SDL_KEYUP, SDLK_LEFT));
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  // The lowest 16-bit value must map to exactly -1: dividing by 32768 gives that, while 32767
  // would give about -1.00003, outside the float comparison's tolerance.
  axis.caxis.value = -32768;
  Push(axis);
  SDL_Event button{};
  button.type = SDL_CONTROLLERBUTTONDOWN;
  button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  Push(button);
  app->PollEvents();
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].type, InputEvent::Type::KeyDown);
  EXPECT_STREQ(events[0].name, "A");
  EXPECT_FALSE(events[0].repeat);
  EXPECT_TRUE(events[1].repeat);
  EXPECT_EQ(events[2].type, InputEvent::Type::KeyUp);
  EXPECT_STREQ(events[2].name, "Left");
  EXPECT_EQ(events[3].type, InputEvent::Type::GamepadAxis);
  EXPECT_EQ(events[3].axis, InputEvent::Axis::LeftY);
  EXPECT_FLOAT_EQ(events[3].value, -1.f);
  EXPECT_EQ(events[4].type, InputEvent::Type::GamepadButtonDown);
  // Pad buttons have lower-case names and letter keys upper-case ones, so "a" here and "A" above
  // are different inputs.
  EXPECT_STREQ(events[4].name, "a");
}

TEST_F(SdlAppTest, PauseIsReportedOncePerChangeAndQuitIsRequested) {
  Push(Simple(SDL_APP_WILLENTERBACKGROUND));
  Push(Window(SDL_WINDOWEVENT_MINIMIZED));  // already paused: nothing new
  Push(Simple(SDL_APP_DIDENTERFOREGROUND));
  Push(Window(SDL_WINDOWEVENT_RESTORED));   // already running: nothing new
  Push(Window(SDL_WINDOWEVENT_MINIMIZED));
  Push(Window(SDL_WINDOWEVENT_RESTORED));
  app->PollEvents();
  EXPECT_EQ(pauses, (std::vector<bool>{true, false, true, false}));
  EXPECT_FALSE(app->quitRequested());
  Push(Simple(SDL_QUIT));
  app->PollEvents();
  EXPECT_TRUE(app->quitRequested());
  EXPECT_EQ(quits, 1);
  Push(Simple(SDL_APP_TERMINATING));
  app->PollEvents();
  // Unlike pauses, quit events aren't merged: each one calls onQuit, even when a quit was already
  // requested.
  EXPECT_EQ(quits, 2) << "the system ending the app is a quit too";
}

TEST_F(SdlAppTest, AHiddenOrMinimisedWindowPausesAndFocusAloneDoesNot) {
  Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));  // another window in front: still in view, still playing
  Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  Push(Window(SDL_WINDOWEVENT_HIDDEN));
  Push(Window(SDL_WINDOWEVENT_SHOWN));
  Push(Window(SDL_WINDOWEVENT_MINIMIZED));
  Push(Window(SDL_WINDOWEVENT_HIDDEN));     // already paused: nothing new
  Push(Window(SDL_WINDOWEVENT_MAXIMIZED));  // un-minimised straight to maximised
  app->PollEvents();
  // Hidden pauses, shown resumes, minimised pauses and maximised resumes; the two focus events and
  // the second hide add nothing.
  EXPECT_EQ(pauses, (std::vector<bool>{true, false, true, false}));
  EXPECT_FALSE(app->paused());
  Push(Window(SDL_WINDOWEVENT_MINIMIZED));
  app->PollEvents();
  EXPECT_TRUE(app->paused());
}

TEST_F(SdlAppTest, WaitingForEventsSleepsAndHandlesWhatArrives) {
  // This event reports nothing, as the app is already running, so the key is recorded only if the
  // wait goes on to drain the queue after waking.
  Push(Window(SDL_WINDOWEVENT_RESTORED));
  Push(Key(SDL_KEYDOWN, SDLK_a));
  app->WaitEvents(kPausedWaitMs);
  EXPECT_EQ(events.size(), 1u) << "the event that ended the wait and the ones behind it are handled";
  // With nothing to handle the wait ends by its timeout; a sleeping thread uses next to no CPU, a spinning
  // one all of its share. (A busy machine only gives a spinning thread less, never a sleeping one more.)
  timespec a{}, b{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
  app->WaitEvents(300);
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
  // The nanosecond difference can be negative when a second boundary is crossed, and the seconds
  // term makes up for it: 1.9 s to 2.1 s gives 1000 - 800 = 200 ms.
  const double cpuMs = (double(b.tv_sec - a.tv_sec) * 1e3) + (double(b.tv_nsec - a.tv_nsec) * 1e-6);
  EXPECT_LT(cpuMs, 100.0) << "a 300 ms wait for events used " << cpuMs << " ms of CPU";
}

TEST_F(SdlAppTest, F12WritesTheLastFrameAsAPng) {
  if (!app->hasGl()) GTEST_SKIP() << "no OpenGL ES 3 context can be made on this machine, not even offscreen";
  // The screenshot shows the last frame drawn, so one must be rendered before the key arrives.
  app->renderer().RenderFrame();
  Push(Key(SDL_KEYDOWN, SDLK_F12));
  Push(Key(SDL_KEYDOWN, SDLK_F12, true));  // held: one picture
  app->PollEvents();
  // Both the press and its repeat are passed on; the repeat is ignored only for taking pictures.
  EXPECT_EQ(events.size(), 2u) << "the key still reaches the game";
  const auto png = dir / "screenshot-000.png";
  ASSERT_TRUE(std::filesystem::exists(png));
  EXPECT_FALSE(std::filesystem::exists(dir / "screenshot-001.png"));
  // Zeroed so that a file shorter than the eight-byte PNG signature fails the comparison instead
  // of leaving it to read uninitialised bytes.
  char magic[8] = {};
  std::ifstream(png, std::ios::binary).read(magic, 8);
  EXPECT_EQ(std::memcmp(magic, "\x89PNG\r\n\x1a\n", 8), 0);
}
