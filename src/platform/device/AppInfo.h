// What the app knows about itself: its version string and the per-user data folder its files go to.
#pragma once
#include <string>
#include <string_view>

#ifndef GAME_APP_VERSION
#define GAME_APP_VERSION "1.0.0"
#endif

struct AppInfo {
  // Fixed when the game is built (GAME_APP_VERSION).
  static const std::string& version();
  // The data folder, without a trailing slash, created on first use: the one set by SetDataFolder
  // (--data-dir), else $GAME_DATA_DIR_ROOT (tests), else the platform's per-user folder, else ./userdata.
  static const std::string& DataFolder();
  static void SetDataFolder(std::string folder);
  // A file in the data folder.
  static std::string DataPath(std::string_view fileName);
};
