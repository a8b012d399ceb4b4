// Command-line parsing.
#include "platform/app/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Accepts only text that is a decimal number to its last character and lies within min..max: "12x"
// stops at the x and fails. An overflowing number comes back from strtoll clamped to the type's
// limit, so a narrower range rejects it. On failure out keeps its old value.
bool ParseInt(const char* s, long long min, long long max, long long& out) {
  if (!s || !*s) return false;
  char* end = nullptr;
  const long long v = std::strtoll(s, &end, 10);
  if (*end != '\0' || v < min || v > max) return false;
  out = v;
  return true;
}
}  // namespace

const char* CommandLine::Usage() {
  return "usage: game [--headless] [--simulate] [--autoplay] [--levels N] [--seed S] [--screenshots DIR]\n"
         "            [--data-dir DIR] [--assets DIR] [--record FILE] [--replay FILE] [--mute] [--size WxH]\n"
         "            [--frame-times FILE]\n";
}

// Scans left to right and keeps going after a bad flag, so one run reports every error it finds. A
// repeated flag overwrites the earlier value.
CommandLine CommandLine::Parse(int argc, const char* const* argv) {
  CommandLine c;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument by advancing the loop's own i, so the loop won't read it again as a
    // flag. Null means the error is already recorded, which is why callers add their own only when
    // v is set.
    auto value = [&](const char* flag) -> const char* {
      if (i + 1 >= argc) {
        c.errors.push_back(std::string(flag) + " needs a value");
        return nullptr;
      }
      return argv[++i];
    };
    long long n = 0;
    if (a == "--headless") c.headless = true;
    else if (a == "--autoplay") c.autoplay = true;
    else if (a == "--mute") c.mute = true;
    else if (a == "--simulate") c.simulate = c.headless = true;
    else if (a == "--help" || a == "-h") c.help = true;
    else if (a == "--levels") {
      const char* v = value("--levels");
      if (v && ParseInt(v, 1, 1000000, n)) c.levels = static_cast<int>(n);
      else if (v) c.errors.push_back("--levels takes a whole number from 1");
    } else if (a == "--seed") {
      const char* v = value("--seed");
      char* end = nullptr;
      if (v) {
        const unsigned long long s = std::strtoull(v, &end, 10);
        // The *v test rejects an empty argument, where end already points at the terminator and
        // would pass as fully read.
        if (*v && *end == '\0') c.seed = s;
        else c.errors.push_back("--seed takes a whole number");
      }
    } else if (a == "--screenshots") {
      if (const char* v = value("--screenshots")) c.screenshotsDir = v;
    } else if (a == "--data-dir") {
      if (const char* v = value("--data-dir")) c.dataDir = v;
    } else if (a == "--assets") {
      if (const char* v = value("--assets")) c.assetsDir = v;
    } else if (a == "--record") {
      if (const char* v = value("--record")) c.recordFile = v;
    } else if (a == "--replay") {
      if (const char* v = value("--replay")) c.replayFile = v;
    } else if (a == "--frame-times") {
      if (const char* v = value("--frame-times")) c.frameTimesFile = v;
    } else if (a == "--size") {
      const char* v = value("--size");
      int w = 0, h = 0;
      // Both numbers must parse and lie in 64..8192 before either is stored, so a refused size
      // such as 32x960 leaves the default width and height together.
      if (v && std::sscanf(v, "%dx%d", &w, &h) == 2 && w >= 64 && h >= 64 && w <= 8192 && h <= 8192) {
        c.width = w;
        c.height = h;
      } else if (v) {
        c.errors.push_back("--size takes WIDTHxHEIGHT, e.g. 540x960");
      }
    } else {
      c.errors.push_back("unknown option " + a);
    }
  }
  return c;
}
