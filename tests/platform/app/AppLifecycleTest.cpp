// Pausing on a hidden window or a backgrounded app: the paused state from shell events, and the run loop
// stepping nothing and sleeping on the queue while paused, through a scripted shell.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/app/AppLifecycle.h"
#include "platform/core/Component.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"
#include "support/EngineWorld.h"

namespace {
using E = AppEvent;

TEST(AppLifecycle, PausesWhileTheWindowIsOffScreenOrTheAppIsAwayButNotForFocus) {
  struct Case {
    const char* name;
    std::vector<AppEvent> events;
    std::vector<bool> reports;
  };
  const Case cases[] = {
      {"minimised and restored", {E::WindowMinimized, E::WindowShown}, {true, false}},
      {"hidden and shown", {E::WindowHidden, E::WindowShown}, {true, false}},
      {"focus lost alone", {E::FocusLost, E::FocusGained, E::FocusLost}, {}},
      {"minimise brings a focus loss", {E::FocusLost, E::WindowMinimized, E::FocusGained, E::WindowShown}, {true, false}},
      {"hidden, then minimised, shown once", {E::WindowHidden, E::WindowMinimized, E::WindowShown}, {true, false}},
      {"background and foreground", {E::EnteredBackground, E::EnteredForeground}, {true, false}},
      {"minimised in the background, in front again", {E::EnteredBackground, E::WindowMinimized, E::EnteredForeground},
       {true, false}},
      {"shown while still in the background", {E::EnteredBackground, E::WindowShown, E::EnteredForeground}, {true, false}},
      {"shown while running", {E::WindowShown, E::EnteredForeground}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppLifecycle life;
    std::vector<bool> reports;
    life.onPause = [&](bool p) { reports.push_back(p); };
    for (AppEvent e : c.events) life.Handle(e);
    EXPECT_EQ(reports, c.reports);
    EXPECT_FALSE(life.paused());
  }
}

// A shell whose events arrive in batches: a poll handles the batches that have arrived, a wait lets the
// next one arrive (or times out when the script has none).
class ScriptedShell : public AppEvents {
 public:
  std::deque<std::vector<AppEvent>> later;  // batches still to come, one per wait
  std::vector<AppEvent> arrived;            // pending now
  int polls = 0, waits = 0, timeouts = 0;
  bool quit = false;
  AppLifecycle life;

  void PollEvents() override {
    ++polls;
    for (AppEvent e : arrived) life.Handle(e);
    arrived.clear();
  }
  void WaitEvents(int timeoutMs) override {
    ++waits;
    EXPECT_GT(timeoutMs, 0) << "a zero wait is a poll: the paused loop would spin";
    if (later.empty()) {
      ++timeouts;
    } else {
      arrived = later.front();
      later.pop_front();
    }
    PollEvents();
  }
  bool paused() const override { return life.paused(); }
  bool quitRequested() const override { return quit; }
};

class Ticker : public Component {
  GAME_COMPONENT(Ticker)
 public:
  int updates = 0;
  std::vector<std::string> pauses;
  void Update() override { ++updates; }
  void OnApplicationPause(bool paused) override { pauses.push_back(paused ? "pause" : "resume"); }
};

class AppLoopTest : public ::testing::Test {
 protected:
  AppLoopTest() {
    ticker = w.scene().CreateGameObject("Ticker")->AddComponent<Ticker>();
    shell.life.onPause = [this](bool p) { w.world().Pause(p); };
  }
  // The run loop's pass: the event step, then one frame unless it said to stop.
  void Pass(const std::function<bool()>& stop = {}) {
    if (PumpAppEvents(shell, stop)) ++resumes;
    if (shell.quitRequested() || (stop && stop())) return;
    w.Step(1.f / 60.f);
  }
  int rendered() { return static_cast<int>(w.engine().renderer->stats().frames); }

  EngineWorld w;
  ScriptedShell shell;
  Ticker* ticker = nullptr;
  int resumes = 0;
};
}  // namespace

TEST_F(AppLoopTest, AMinimisedWindowStepsNothingAndTheLoopSleepsOnEventsTillItIsShown) {
  Pass();
  Pass();
  ASSERT_EQ(ticker->updates, 2);
  ASSERT_EQ(rendered(), 2);
  const double gameTime = Time::timeAsDouble;

  // Minimised; while away the window loses focus and gets a resize, then it is restored.
  shell.arrived = {E::WindowMinimized};
  shell.later = {{E::FocusLost}, {}, {E::WindowShown, E::FocusGained}};
  const int pollsBefore = shell.polls;
  Pass();
  EXPECT_EQ(shell.waits, 3) << "one sleep per batch of events while paused, no spinning";
  EXPECT_EQ(shell.timeouts, 0);
  EXPECT_EQ(shell.polls - pollsBefore, 4) << "the first look, then one drain after each wake";
  EXPECT_EQ(resumes, 1);
  EXPECT_EQ(ticker->pauses, (std::vector<std::string>{"pause", "resume"}));
  // Only the frame after the restore ran: none while minimised.
  EXPECT_EQ(ticker->updates, 3);
  EXPECT_EQ(rendered(), 3);
  EXPECT_NEAR(Time::timeAsDouble - gameTime, 1.0 / 60.0, 1e-9) << "the pause is no game time";

  // Focus lost on its own: the desktop window in view plays on.
  shell.arrived = {E::FocusLost};
  Pass();
  Pass();
  EXPECT_EQ(ticker->updates, 5);
  EXPECT_EQ(shell.waits, 3);
  EXPECT_EQ(ticker->pauses.size(), 2u);
}

TEST_F(AppLoopTest, APausedLoopWithNoEventsWakesOnlyByItsTimeoutAndStillStopsOrQuits) {
  shell.arrived = {E::EnteredBackground};
  int checks = 0;
  // A termination request arrives as a flag, not an event: the loop sees it at its next timeout.
  Pass([&] { return ++checks > 3; });
  EXPECT_EQ(shell.timeouts, 3);
  EXPECT_EQ(shell.waits, 3);
  EXPECT_EQ(ticker->updates, 0);
  EXPECT_EQ(rendered(), 0);
  EXPECT_EQ(ticker->pauses, (std::vector<std::string>{"pause"}));

  // A close request while paused ends the wait at once.
  shell.quit = true;
  Pass();
  EXPECT_EQ(shell.waits, 3);
  EXPECT_EQ(ticker->updates, 0);
}
