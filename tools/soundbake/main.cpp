// tool_soundbake: renders sound patches to 16-bit mono WAV files stamped with their patch's digest, which
// the game's patch loader reads instead of synthesising at start-up.
//   tool_soundbake <patch-dir> <out-dir>      every *.patch of patch-dir to out-dir/<name>.wav
//   tool_soundbake <file.patch> <out.wav>     one patch (the build bakes each patch on its own this way)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/ToolCommandLine.h"
#include "platform/audio/BakedSounds.h"

namespace fs = std::filesystem;

namespace {
bool BakeOne(const fs::path& patch, const fs::path& wav) {
  std::ifstream f(patch, std::ios::binary);
  std::stringstream text;
  text << f.rdbuf();
  std::vector<std::string> errors;
  float seconds = 0.f;
  if (!f) errors.push_back("cannot be read; check the path");
  else if (BakedSounds::Bake(text.str(), wav.string(), errors, &seconds)) {
    std::printf("soundbake: %s -> %s (%.3f s)\n", patch.filename().string().c_str(), wav.string().c_str(),
                static_cast<double>(seconds));
    return true;
  }
  for (const std::string& e : errors) std::fprintf(stderr, "SOUNDBAKE: %s: %s\n", patch.string().c_str(), e.c_str());
  return false;
}
}  // namespace

int main(int argc, char** argv) {
  const std::string usage = ToolUsage("tool_soundbake PATCH_DIR OUT_DIR\n       tool_soundbake FILE.patch OUT.wav",
                                      "Renders patches to 16-bit mono WAV files that the game loads in their place.",
                                      {});
  const ToolCommandLine cl = ParseToolCommandLine({argv + 1, argv + argc}, {}, 2, 2);
  if (const int rc = ToolCommandLineVerdict(cl, "soundbake", usage); rc >= 0) return rc;
  const fs::path in = cl.positionals[0], out = cl.positionals[1];
  std::error_code ec;
  if (fs::is_regular_file(in, ec)) return BakeOne(in, out) ? 0 : 1;
  if (!fs::is_directory(in, ec)) {
    std::fprintf(stderr, "SOUNDBAKE: %s is neither a .patch file nor a folder of them\n", in.c_str());
    return 2;
  }
  fs::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "SOUNDBAKE: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
    return 2;
  }
  std::vector<fs::path> patches;
  for (const auto& e : fs::directory_iterator(in, ec))
    if (e.is_regular_file() && e.path().extension() == ".patch") patches.push_back(e.path());
  std::sort(patches.begin(), patches.end());
  int failed = 0, written = 0;
  for (const fs::path& p : patches) {
    if (BakeOne(p, out / (p.stem().string() + ".wav"))) ++written;
    else ++failed;
  }
  std::printf("soundbake: %d clip(s) written, %d failed\n", written, failed);
  return failed ? 1 : 0;
}
