// The game binary asked to stop by signal: a closed terminal (SIGHUP), Ctrl-C, Ctrl-\ or a termination
// request, also when whoever started the game ignored the signal. Each ends the run as a quit does, with
// the profile saved, with and without the window system's app.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/FilePrefStore.h"
#include "profile/PlayerJson.h"
#include "reliability/GameChild.h"
#include "reliability/ScratchFolder.h"

namespace {

bool ShippedSceneExists() { return std::filesystem::exists(std::string(GAME_SOURCE_DIR) + "/assets/scenes/Main.json"); }

TEST(GameSignals, EachStopSignalSavesTheProfileEvenWhenInheritedAsIgnored) {
  if (!ShippedSceneExists()) GTEST_SKIP() << "needs assets/scenes/Main.json";
  struct Case {
    int sig;
    bool inheritIgnored;
  };
  const Case cases[] = {
      {SIGTERM, false}, {SIGTERM, true}, {SIGINT, true}, {SIGHUP, false}, {SIGHUP, true}, {SIGQUIT, false},
  };
  // --simulate has no window system app; --headless starts SDL, which takes some signals itself.
  for (const char* mode : {"--simulate", "--headless"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << mode << ", signal " << c.sig << (c.inheritIgnored ? " (ignored by the parent)" : ""));
      ScratchFolder scratch("signals");
      const std::string dir = scratch.path() + "/data";
      GameChild game;
      // Enough levels that the run is still going when the signal comes.
      game.Start({mode, "--autoplay", "--levels", "1000", "--size", "108x192", "--data-dir", dir, "--seed", "7"},
                 [&c] {
                   ::setenv("ALSOFT_DRIVERS", "null", 1);
                   ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
                   ::setenv("LP_NUM_THREADS", "1", 1);
                   if (c.inheritIgnored) ::signal(c.sig, SIG_IGN);
                 });
      ASSERT_TRUE(game.started());
      // The bot reaches the menu once the profile has loaded: from then on a quit saves it.
      ASSERT_TRUE(game.WaitFor(": menu", 120)) << game.printed();
      game.Signal(c.sig);
      const int exitCode = game.WaitExit(60);
      EXPECT_EQ(exitCode, 0) << game.printed();
      EXPECT_NE(game.printed().find("game: ran "), std::string::npos) << game.printed();
      Log::SetQuiet(true);
      FilePrefStore store(dir);
      Log::SetQuiet(false);
      if (!store.HasKey("_playerSave")) {
        ADD_FAILURE() << "the profile was not saved: " << game.printed();
        continue;
      }
      const PlayerReadResult saved = PlayerJson::Read(store.GetString("_playerSave"));
      EXPECT_TRUE(saved.complete) << saved.problems;
    }
  }
}

}  // namespace
