// Runs the real game binary as a child process and captures what it prints, for end-to-end tests.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>

struct GameRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
  bool Has(const std::string& s) const { return output.find(s) != std::string::npos; }
  // The rest of the first line that starts with prefix, or "".
  std::string Line(const std::string& prefix) const {
    const size_t at = output.find(prefix);
    if (at == std::string::npos) return {};
    const size_t end = output.find('\n', at);
    return output.substr(at + prefix.size(), end == std::string::npos ? std::string::npos : end - at - prefix.size());
  }
};

inline bool ShippedSceneExists() {
  return std::filesystem::exists(std::string(GAME_SOURCE_DIR) + "/assets/scenes/Main.json");
}

// Arguments are ours (no user input), quoted for the shell all the same.
// env: extra VAR=value words put before the command.
inline GameRun RunGameBinary(const std::vector<std::string>& args, const std::string& env = {}) {
  std::string cmd = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null " + env + " '" + std::string(GAME_BINARY_PATH) + "'";
  for (const auto& a : args) {
    std::string q = "'";
    for (char c : a) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    cmd += " " + q + "'";
  }
  cmd += " 2>&1";
  GameRun r;
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return r;
}

// An emptied data folder for one test, kept afterwards for a look at its log and profile. It lies under
// the build's own test data (ctest names it, else beside the game binary), so builds that run the same
// test at the same moment never share a folder.
inline std::string FreshDataDir(const char* name) {
  const char* root = std::getenv("GAME_DATA_DIR_ROOT");
  const std::filesystem::path base = root && *root ? std::filesystem::path(root)
                                                   : std::filesystem::path(GAME_BINARY_PATH).parent_path() / "testdata";
  const std::string dir = (base / (std::string("e2e_") + name)).string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}
