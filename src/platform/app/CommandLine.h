// The game's command line: what each flag means and its parsed value; bad flags are reported, not guessed.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
  bool headless = false;
  bool autoplay = false;
  bool mute = false;
  bool simulate = false;           // no rendering at all (implies headless): soak and balance runs
  bool help = false;
  int levels = -1;                 // with --autoplay: levels to play before quitting (-1: endless in a window)
  std::optional<uint64_t> seed;    // --seed S replays a run
  std::string screenshotsDir;      // --screenshots DIR
  std::string dataDir;             // --data-dir DIR overrides the per-user data folder
  std::string assetsDir;           // --assets DIR reads the game's data from DIR, not the source tree's assets/
  std::string recordFile;          // --record FILE
  std::string replayFile;          // --replay FILE
  std::string frameTimesFile;      // --frame-times FILE: each frame's cost and what it was doing, as CSV
  int width = 540, height = 960;   // --size WxH
  std::vector<std::string> errors;

  static CommandLine Parse(int argc, const char* const* argv);
  static const char* Usage();
};
