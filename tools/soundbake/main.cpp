// tool_soundbake <patch-dir> <out-dir>: renders every *.patch in patch-dir to <out-dir>/<name>.wav.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/SoundPatch.h"
#include "platform/audio/WavFile.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tool_soundbake <patch-dir> <out-dir>\n"
                         "renders every *.patch file of patch-dir to out-dir/<name>.wav (16-bit mono)\n");
    return 2;
  }
  const fs::path in = argv[1], out = argv[2];
  std::error_code ec;
  if (!fs::is_directory(in, ec)) {
    std::fprintf(stderr, "SOUNDBAKE: %s is not a folder; give the folder that holds the .patch files\n", argv[1]);
    return 2;
  }
  fs::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "SOUNDBAKE: cannot create %s: %s\n", argv[2], ec.message().c_str());
    return 2;
  }
  std::vector<fs::path> patches;
  for (const auto& e : fs::directory_iterator(in, ec))
    if (e.is_regular_file() && e.path().extension() == ".patch") patches.push_back(e.path());
  std::sort(patches.begin(), patches.end());
  int failed = 0, written = 0;
  for (const fs::path& p : patches) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream text;
    text << f.rdbuf();
    SoundPatch patch;
    std::vector<std::string> errors;
    if (!f || !SoundPatch::Parse(text.str(), patch, errors)) {
      if (!f) errors.push_back("cannot be read");
      for (const std::string& e : errors) std::fprintf(stderr, "SOUNDBAKE: %s: %s\n", p.string().c_str(), e.c_str());
      ++failed;
      continue;
    }
    const std::vector<float> samples = patch.Render();
    const fs::path target = out / (p.stem().string() + ".wav");
    std::string error;
    if (!WavFile::Write(target.string(), samples, 1, patch.sampleRate, error)) {
      std::fprintf(stderr, "SOUNDBAKE: %s: %s\n", target.string().c_str(), error.c_str());
      ++failed;
      continue;
    }
    std::printf("soundbake: %s -> %s (%.3f s)\n", p.filename().string().c_str(), target.string().c_str(),
                static_cast<double>(samples.size()) / patch.sampleRate);
    ++written;
  }
  std::printf("soundbake: %d clip(s) written, %d failed\n", written, failed);
  return failed ? 1 : 0;
}
