// Runs the real game binary as a child process and captures what it prints, for end-to-end tests.
#pragma once
#include <cstdio>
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

inline std::string FreshDataDir(const char* name) {
  const std::string dir = std::string(::testing::TempDir()) + "e2e_" + name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}
