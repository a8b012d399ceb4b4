// The paused state from window and app events, and the run loop's sleeping event step.
#include "platform/app/AppLifecycle.h"

void AppLifecycle::Handle(AppEvent e) {
  switch (e) {
    case AppEvent::WindowMinimized:
    case AppEvent::WindowHidden: windowOnScreen_ = false; break;
    case AppEvent::WindowShown: windowOnScreen_ = true; break;
    case AppEvent::EnteredBackground: background_ = true; break;
    // In front again: its window is on screen, whatever the window events said while it was away.
    case AppEvent::EnteredForeground:
      background_ = false;
      windowOnScreen_ = true;
      break;
    case AppEvent::FocusLost:
    case AppEvent::FocusGained: break;
  }
  const bool paused = background_ || !windowOnScreen_;
  if (paused == paused_) return;
  paused_ = paused;
  if (onPause) onPause(paused);
}

bool PumpAppEvents(AppEvents& app, const std::function<bool()>& stop) {
  app.PollEvents();
  bool slept = false;
  while (app.paused() && !app.quitRequested() && !(stop && stop())) {
    app.WaitEvents(kPausedWaitMs);
    slept = true;
  }
  return slept;
}
