// The game's entry point: a portrait window (or offscreen frames), the engine, the scene, the frame loop.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/app/CommandLine.h"
#include "platform/app/GameRunner.h"

int main(int argc, char** argv) {
  CommandLine cmd = CommandLine::Parse(argc, argv);
  if (cmd.help) {
    std::fputs(CommandLine::Usage(), stdout);
    return 0;
  }
  if (!cmd.errors.empty()) {
    for (auto& e : cmd.errors) std::fprintf(stderr, "game: %s\n", e.c_str());
    std::fputs(CommandLine::Usage(), stderr);
    return 2;
  }
  return RunGame(cmd);
}
