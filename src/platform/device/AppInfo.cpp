// Version and data folder resolution.
#include "platform/device/AppInfo.h"

#ifndef __EMSCRIPTEN__
#include <SDL.h>
#endif

#include <cstdlib>
#include <filesystem>

#include "platform/core/Log.h"

namespace {
// Empty means not resolved yet; DataFolder() fills it on first use.
std::string& Folder() {
  static std::string f;
  return f;
}

std::string Resolve() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("GAME_DATA_DIR_ROOT"); env && *env) return env;
#ifdef __EMSCRIPTEN__
  // The page mounts an IndexedDB-backed folder here before the game starts.
  return "/data";
#else
  if (char* p = SDL_GetPrefPath("RoomRush", "RoomRush")) {
    std::string s = p;
    SDL_free(p);
    return s;
  }
#endif
  return "userdata";
}

// Strips trailing slashes because DataPath() adds its own: "/tmp/x//" becomes "/tmp/x", while a
// lone "/" stays. The path is returned even when creating it fails, so callers see no error.
std::string Prepare(std::string f) {
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  std::error_code ec;
  std::filesystem::create_directories(f, ec);
  if (ec) Log::Write("DEVICE: cannot create the data folder %s (%s); files written there will fail", f.c_str(),
                     ec.message().c_str());
  return f;
}
}  // namespace

const std::string& AppInfo::version() {
  static const std::string v = GAME_APP_VERSION;
  return v;
}

const std::string& AppInfo::DataFolder() {
  if (Folder().empty()) Folder() = Prepare(Resolve());
  return Folder();
}

// An empty argument clears the stored folder without creating anything, and the next DataFolder()
// call runs Resolve() again.
void AppInfo::SetDataFolder(std::string folder) { Folder() = folder.empty() ? std::string() : Prepare(std::move(folder)); }

std::string AppInfo::DataPath(std::string_view fileName) { return DataFolder() + "/" + std::string(fileName); }
