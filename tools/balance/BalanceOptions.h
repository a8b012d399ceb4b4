// The balance runner's command line: which heroes and level numbers to play, how often, and where to write.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct BalanceOptions {
  std::string gamePath;               // --game PATH; empty: the game binary next to this tool
  int runs = 3;                       // --runs N: levels played per hero and level number
  std::vector<int> levels{1, 5, 10, 15, 20};  // --levels 1-20 or 1,5,10-12
  std::vector<int> heroes{1, 2, 3, 4, 5, 6, 7, 8};  // --heroes, hero type numbers
  std::string outDir = "docs/balance";  // --out DIR
  int jobs = 0;                       // --jobs N; 0: one per core
  double timeoutSeconds = 300.0;      // --timeout S: wall-clock limit of one run
  uint64_t seed = 1;                  // --seed S: base of every run's seed
  std::string workDir;                // --work DIR: run folders; empty: a fresh temporary folder
  bool keepRuns = false;              // --keep: leave every run folder, not only the failed ones
  bool help = false;
  std::vector<std::string> errors;
};

// Never throws: what cannot be read is listed in errors and the default is kept.
BalanceOptions ParseBalanceOptions(const std::vector<std::string>& args);
const char* BalanceUsage();

// "1-20", "1,5,10-12": sorted, without repeats, each within [min, max]; false with a reason otherwise.
bool ParseNumberList(const std::string& text, int min, int max, std::vector<int>& out, std::string& why);

// Runs with the same level number and index share a seed across heroes, so every hero meets the same
// random draws where the game makes them in the same order (the level layout comes first).
uint64_t RunSeed(uint64_t base, int level, int index);
