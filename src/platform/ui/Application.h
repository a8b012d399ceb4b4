// The app's version string, fixed when the game is built.
#pragma once
#include <string>

#ifndef GAME_APP_VERSION
#define GAME_APP_VERSION "1.0.0"
#endif

struct Application {
  // The same text for the whole run (the loading screen shows it after its prefix).
  static const std::string& version();
};
