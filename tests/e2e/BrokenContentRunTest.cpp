// The game binary on broken content: started on a copy of the data with one fault, it does not start the
// game, exits with an error and names the broken file and field.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "e2e/GameProcess.h"
#include "support/ContentCopy.h"

using nlohmann::ordered_json;

// Each table row pairs a content file with an edit that plants one fault and the error line it
// must cause. The loop applies one edit to a new content copy, runs the binary once on an emptied
// data folder, then checks exit code and output. Without the shipped scene the test is skipped.
TEST(BrokenContentRun, TheGameRefusesToStartAndNamesTheFault) {
  if (!ShippedSceneExists()) GTEST_SKIP() << "needs assets/scenes/Main.json";
  struct Case {
    const char* what;
    const char* file;
    std::function<void(ordered_json&)> edit;
    const char* line;  // the error line the game must print
  } cases[] = {
      {"a catalogue missing a hero", "data/SkinsStorage.json",
       [](ordered_json& j) {
         auto& heroes = j["heroes"];
         for (auto it = heroes.begin(); it != heroes.end(); ++it)
           if ((*it)["heroType"] == "Jager") {
             // The erase invalidates the iterator, so the loop must end here, before its ++it.
             heroes.erase(it);
             break;
           }
       },
       "ASSETS: data/SkinsStorage.json: SkinsStorage.heroes: has no entry for Jager"},
      {"a scene missing a particle template", "scenes/Main.json",
       [](ordered_json& j) {
         // Depth-first search that calls itself, hence std::function; true stops every caller, so
         // only one controller is changed.
         std::function<bool(ordered_json&)> drop = [&](ordered_json& o) {
           if (auto cs = o.find("components"); cs != o.end())
             for (auto& c : *cs)
               if (c.value("type", "") == "ParticleController") {
                 // Drops the first template, which has to be the one for Hit to match the expected
                 // line.
                 c["particles"].erase(0);
                 return true;
               }
           if (auto ch = o.find("children"); ch != o.end())
             for (auto& child : *ch)
               if (drop(child)) return true;
           return false;
         };
         for (auto& root : j["objects"])
           if (drop(root)) return;
       },
       "ASSETS: scenes/Main.json: Effects: ParticleController.particles: has no template for Hit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ContentCopy copy;
    copy.Change(c.file, c.edit);
    const std::string dir = FreshDataDir("broken");
    const GameRun r = RunGameBinary({"--simulate", "--autoplay", "--levels", "1", "--data-dir", dir, "--assets", copy.root()});
    // 1 is distinct from 2 (bad command line), 128 plus the signal (a crash) and -1 (the process
    // never ran).
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(r.Has(c.line)) << r.output;
    EXPECT_TRUE(r.Has("game: the game data has 1 error(s)")) << "the copy holds other faults:\n" << r.output;
    EXPECT_FALSE(r.Has("loaded (")) << "the scene was built:\n" << r.output;
  }
}
