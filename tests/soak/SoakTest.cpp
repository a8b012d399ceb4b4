// Soak: the bot plays a hundred levels in one process under the sanitizers; nothing crashes, memory stays
// flat after warm-up, and the torn-down scene leaves every static event empty (the game checks that
// itself and exits non-zero otherwise).
#include <gtest/gtest.h>

#include "e2e/GameProcess.h"

TEST(Soak, TheBotPlaysAHundredLevelsWithFlatMemory) {
  if (!ShippedSceneExists()) GTEST_SKIP() << "needs assets/scenes/Main.json";
  const std::string dir = FreshDataDir("soak");
  // The address sanitizer holds freed memory in a quarantine (256 MiB by default) before reusing it, which
  // would read as growth; a small one keeps its use-after-free checks and lets the game's own use show.
  GameRun r = RunGameBinary({"--simulate", "--autoplay", "--levels", "100", "--seed", "2024", "--data-dir", dir},
                            "ASAN_OPTIONS=\"${ASAN_OPTIONS}:quarantine_size_mb=8\"");
  ASSERT_EQ(r.exitCode, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
  EXPECT_TRUE(r.Has("summary: 100 level(s) finished")) << r.Line("game: summary: ");
  EXPECT_FALSE(r.Has("runtime error")) << "undefined behaviour reported";
  long long warm = 0, end = 0, peak = 0;
  ASSERT_EQ(std::sscanf(r.Line("summary: memory ").c_str(), "%lld KiB after level 5, %lld KiB at the end, peak %lld", &warm,
                        &end, &peak),
            3)
      << r.output;
  // Flat: no more than 10% (and 16 MiB) of growth from level 5 to level 100.
  EXPECT_LT(end - warm, std::max(warm / 10, 16LL * 1024)) << "warm " << warm << " KiB, end " << end << " KiB";
}
