// Reading the balance runner's command line.
#include "BalanceOptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {
constexpr int kMaxLevel = 100000;
// This is also the distance between the seed blocks of neighbouring levels in RunSeed, which is
// why --runs stops at 9999. The usage text repeats the 10000 literally.
constexpr int kMaxRuns = 10000;

// out is written on success alone, so callers keep their default after bad input.
bool ParseInt(const std::string& s, long long min, long long max, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtoll reports overflow through errno but does not clear it on success, so a stale value
  // would reject good numbers.
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  // end must reach the terminator, which rejects "5x" as well as text with no digits, where end
  // stays at the start.
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  out = v;
  return true;
}

bool ParseSeconds(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // The negated comparison also rejects NaN, which a plain v <= 0 would let through. Infinity
  // fails the upper limit.
  if (*end != '\0' || !(v > 0.0) || v > 1e6) return false;
  out = v;
  return true;
}
}  // namespace

bool ParseNumberList(const std::string& text, int min, int max, std::vector<int>& out, std::string& why) {
  // Collected locally and moved to out at the very end, so a bad item late in the list leaves the
  // caller's values untouched.
  std::vector<int> values;
  size_t start = 0;
  // The comparison includes the end of the text so that an empty list or a trailing comma yields
  // an empty item, which ParseInt then rejects.
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const size_t dash = item.find('-', 1);  // a leading '-' is a sign, caught by the range check
    long long a = 0, b = 0;
    bool ok = false;
    if (dash == std::string::npos) {
      ok = ParseInt(item, min, max, a);
      // A single number is treated as a range of one.
      b = a;
    } else {
      ok = ParseInt(item.substr(0, dash), min, max, a) && ParseInt(item.substr(dash + 1), min, max, b);
    }
    if (!ok) {
      why = "\"" + item + "\" is not a number or range A-B within " + std::to_string(min) + ".." + std::to_string(max);
      return false;
    }
    if (b < a) {
      why = "range \"" + item + "\" runs backwards";
      return false;
    }
    for (long long v = a; v <= b; ++v) values.push_back(static_cast<int>(v));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // unique removes adjacent repeats alone, so sorting must come first: "5,1-3,2" becomes 1, 2, 2,
  // 3, 5 and then 1, 2, 3, 5.
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  out = std::move(values);
  return true;
}

uint64_t RunSeed(uint64_t base, int level, int index) {
  // Base 1, level 5 and index 2 give 1 + 50000 + 2 = 50003. An index of 10000 or more would run
  // into the next level's seeds.
  return base + static_cast<uint64_t>(level) * kMaxRuns + static_cast<uint64_t>(index);
}

// args must hold the options without the program name, which would be reported as unknown. Parsing
// goes on after an error, so one call lists all problems; when an option is repeated, the last
// valid value wins.
BalanceOptions ParseBalanceOptions(const std::vector<std::string>& args) {
  BalanceOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Advances the loop's own index so the value is not read again as an option. It takes the next
    // argument whatever it looks like, so "--seed -1" reaches the range check and is reported
    // there.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        o.errors.push_back(a + " needs a value");
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    std::string why;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--keep") {
      o.keepRuns = true;
    } else if (a == "--game") {
      if (value(v)) o.gamePath = v;
    } else if (a == "--out") {
      if (value(v)) o.outDir = v;
    } else if (a == "--work") {
      if (value(v)) o.workDir = v;
    } else if (a == "--runs") {
      if (value(v)) {
        if (ParseInt(v, 1, kMaxRuns - 1, n)) o.runs = static_cast<int>(n);
        else o.errors.push_back("--runs " + v + ": give a whole number from 1 to " + std::to_string(kMaxRuns - 1));
      }
    } else if (a == "--jobs") {
      if (value(v)) {
        if (ParseInt(v, 1, 1024, n)) o.jobs = static_cast<int>(n);
        else o.errors.push_back("--jobs " + v + ": give a whole number from 1 to 1024");
      }
    } else if (a == "--seed") {
      if (value(v)) {
        // The upper limit is 2 to the power 53. RunSeed adds little more than 10^9 to it, so the
        // sum stays far within 64 bits.
        if (ParseInt(v, 0, 1LL << 53, n)) o.seed = static_cast<uint64_t>(n);
        else o.errors.push_back("--seed " + v + ": give a whole number from 0");
      }
    } else if (a == "--timeout") {
      if (value(v)) {
        // Passing the option field directly keeps its default on failure, because ParseSeconds
        // assigns on success alone.
        if (!ParseSeconds(v, o.timeoutSeconds)) o.errors.push_back("--timeout " + v + ": give seconds above 0");
      }
    } else if (a == "--levels") {
      // The short circuit skips parsing when the value is absent, so that case gives one error
      // instead of two.
      if (value(v) && !ParseNumberList(v, 1, kMaxLevel, o.levels, why)) o.errors.push_back("--levels: " + why);
    } else if (a == "--heroes") {
      if (value(v) && !ParseNumberList(v, 1, 8, o.heroes, why)) o.errors.push_back("--heroes: " + why);
    } else {
      o.errors.push_back("unknown option " + a);
    }
  }
  return o;
}

const char* BalanceUsage() {
  // Defaults, limits and the seed formula are repeated here as plain text and must be kept in step
  // with BalanceOptions and RunSeed by hand.
  return "usage: tool_balance [--game PATH] [--runs N] [--levels LIST] [--heroes LIST] [--out DIR]\n"
         "                    [--jobs N] [--timeout S] [--seed S] [--work DIR] [--keep]\n"
         "Plays N levels per hero and level number, each in a fresh game process (--simulate --autoplay\n"
         "--levels 1) on a profile made for it (that hero current, next and owned; the mission set to the\n"
         "level number), and writes DIR/balance.csv, DIR/balance_runs.csv and DIR/balance.svg.\n"
         "  --game PATH    the game binary (default: 'game' next to this tool)\n"
         "  --runs N       runs per hero and level (default 3)\n"
         "  --levels LIST  level numbers, e.g. 1-20 or 1,5,10,15,20 (the default)\n"
         "  --heroes LIST  hero type numbers 1..8 (default 1-8)\n"
         "  --out DIR      where the report goes (default docs/balance)\n"
         "  --jobs N       runs at once (default: one per core)\n"
         "  --timeout S    wall-clock seconds before a run is stopped (default 300)\n"
         "  --seed S       base seed; a run's seed is S + 10000 * level + run index (default 1)\n"
         "  --work DIR     folder for the run folders (default: a new temporary folder)\n"
         "  --keep         keep every run folder (failed runs are always kept)\n";
}
