// Whether the app runs: the window and app events of any platform shell, reduced to one paused state.
#pragma once
#include <functional>

// What a shell reports about its window and app, in its own terms translated to these.
enum class AppEvent {
  WindowMinimized,
  WindowHidden,
  WindowShown,     // shown, restored, maximised or exposed: on screen again
  FocusLost,
  FocusGained,
  EnteredBackground,  // a phone's app switcher, a browser tab hidden
  EnteredForeground,
};

// Paused while the window is minimised or hidden, or the app is in the background: nobody sees or
// hears it, and a phone freezes a backgrounded app anyway. Losing keyboard focus alone does not pause:
// a desktop window behind another is still in view and still plays.
class AppLifecycle {
 public:
  void Handle(AppEvent e);
  bool paused() const { return paused_; }
  // Called on every change of paused(), never twice with the same value.
  std::function<void(bool paused)> onPause;

 private:
  bool windowOnScreen_ = true;
  bool background_ = false;
  bool paused_ = false;
};

// The side of a shell the run loop needs: its events, drained at once or slept on.
class AppEvents {
 public:
  virtual ~AppEvents() = default;
  // Handles every pending event and returns at once.
  virtual void PollEvents() = 0;
  // Sleeps until an event arrives or timeoutMs pass, then handles every pending event.
  virtual void WaitEvents(int timeoutMs) = 0;
  virtual bool paused() const = 0;
  virtual bool quitRequested() const = 0;
};

// The run loop's event step. Handles what is pending; while the app is paused it sleeps on the event
// queue (the loop steps nothing, so simulation, audio feed and rendering stand still and no core spins)
// until the app runs again, a quit is requested, or stop() says so. Returns true when it slept: the
// caller's frame clock must not count the pause as a frame.
bool PumpAppEvents(AppEvents& app, const std::function<bool()>& stop = {});

// How long a paused loop sleeps on the queue at most before it checks stop() again (a termination
// signal sets a flag and sends no event).
inline constexpr int kPausedWaitMs = 250;
