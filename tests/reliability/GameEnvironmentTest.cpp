// The game binary on a machine that lacks things: no display, a data folder it cannot write (read-only or
// full). Each run plays until its profile has loaded, is asked to quit (which saves), and must end
// normally; a save that cannot be written is logged and leaves the files on disk as they were.
// No gamepad is plugged in on these machines, so every run is also one without a gamepad or vibrator.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/Engine.h"
#include "platform/app/World.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/prefs/FilePrefStore.h"
#include "profile/PlayerJson.h"
#include "profile/PlayerStorage.h"
#include "reliability/GameChild.h"
#include "reliability/ScratchFolder.h"

namespace {

bool ShippedSceneExists() { return std::filesystem::exists(std::string(GAME_SOURCE_DIR) + "/assets/scenes/Main.json"); }

std::string ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return "<missing>";
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A profile with 40 coins saved twice by the store, spaced the way the game never writes it, so a save
// by the game is seen as a change of bytes.
void StoreProfile(const std::string& dir) {
  Log::SetQuiet(true);
  {
    FilePrefStore store(dir);
    Player p;
    p.ChangeCoins(39);
    store.SetString("_playerSave", PlayerJson::Write(p));
    p.ChangeCoins(1);
    std::string spaced;
    for (char c : PlayerJson::Write(p)) spaced += c == ',' ? std::string(", ") : std::string(1, c);
    store.SetString("_playerSave", spaced);
  }
  Log::SetQuiet(false);
}

struct QuitRun {
  int exitCode = -1;
  std::string printed;
  bool saveAttempted = false;
};

// Plays until the profile has loaded (the bot's menu line follows the load) and asks the game to quit.
QuitRun PlayAndQuit(const std::string& dir, const std::vector<std::string>& extraArgs, const std::function<void()>& prepare,
                    const std::function<bool(const QuitRun&)>& saveAttempted) {
  QuitRun r;
  GameChild game;
  std::vector<std::string> args = {"--size", "108x192", "--data-dir", dir, "--seed", "7"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  game.Start(args, [&prepare] {
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    ::setenv("LP_NUM_THREADS", "1", 1);
    if (prepare) prepare();
  });
  if (!game.started()) return r;
  // The deadline only bounds a game that never gets there.
  if (!game.WaitFor(" s: menu", 300)) {
    r.exitCode = game.WaitExit(5);
    r.printed = game.printed();
    return r;
  }
  game.Signal(SIGTERM);
  r.exitCode = game.WaitExit(120);
  r.printed = game.printed();
  r.saveAttempted = saveAttempted(r);
  return r;
}

class GameEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ShippedSceneExists()) GTEST_SKIP() << "needs assets/scenes/Main.json";
  }
};

}  // namespace

// No display at all and no driver named: the game finds none, renders offscreen, plays and saves.
TEST_F(GameEnvironment, NoDisplayRunsOffscreenAndSaves) {
  ScratchFolder scratch("env-nodisplay");
  const std::string dir = scratch.path() + "/data";
  StoreProfile(dir);
  const std::string before = ReadBytes(dir + "/prefs.json");
  const QuitRun r = PlayAndQuit(dir, {}, [] {
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
  }, [&](const QuitRun&) { return ReadBytes(dir + "/prefs.json") != before; });
  ASSERT_EQ(r.exitCode, 0) << r.printed;
  EXPECT_NE(r.printed.find("app: no display; rendering offscreen"), std::string::npos) << r.printed;
  EXPECT_NE(r.printed.find("game: ran "), std::string::npos) << r.printed;
  ASSERT_TRUE(r.saveAttempted) << "the game never saved: " << r.printed;
  FilePrefStore store(dir);
  PlayerReadResult saved = PlayerJson::Read(store.GetString("_playerSave"));
  EXPECT_TRUE(saved.complete) << saved.problems;
  EXPECT_EQ(saved.player.PlayerCoins(), 40);
}

// The data folder cannot be written (read-only for the game's user; root ignores the bits, so the game
// runs as an unprivileged user then), or every file write runs out of room: the game plays and quits
// normally, says once that it could not save, and the stored files keep every byte.
TEST_F(GameEnvironment, UnwritableDataFolderIsLoggedAndTheOldFilesStay) {
  struct Case {
    const char* what;
    std::function<void(const std::string& scratch, const std::string& dir)> setUp;  // in the test
    std::function<void()> prepare;                                                // in the game's process
  };
  const Case cases[] = {
      {"read-only",
       [](const std::string& scratch, const std::string& dir) {
         if (::geteuid() == 0) {
           ASSERT_EQ(::chown(scratch.c_str(), 65534, 65534), 0);
           ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
         }
         ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
       },
       [] {
         if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(120);
       }},
      {"full",
       [](const std::string&, const std::string&) {},
       [] {
         // Past 64 bytes no file grows: the write fails as on a full disk (the signal is not wanted).
         ::signal(SIGXFSZ, SIG_IGN);
         const rlimit limit{64, 64};
         ::setrlimit(RLIMIT_FSIZE, &limit);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch(std::string("env-") + c.what);
    const std::string dir = scratch.path() + "/data";
    StoreProfile(dir);
    const std::string file = ReadBytes(dir + "/prefs.json"), backup = ReadBytes(dir + "/prefs.json.bak");
    c.setUp(scratch.path(), dir);
    if (::access(dir.c_str(), R_OK | X_OK) != 0 && ::geteuid() != 0) GTEST_SKIP() << "cannot read the folder back";
    const QuitRun r = PlayAndQuit(dir, {"--headless"}, c.prepare, [](const QuitRun& run) {
      return run.printed.find("PREFS: cannot save preferences in ") != std::string::npos;
    });
    ::chmod(dir.c_str(), 0755);
    ASSERT_NE(r.exitCode, 120) << "could not run the game as an unprivileged user";
    EXPECT_EQ(r.exitCode, 0) << r.printed;
    EXPECT_NE(r.printed.find("game: ran "), std::string::npos) << r.printed;
    EXPECT_TRUE(r.saveAttempted) << "no save was attempted: " << r.printed;
    size_t lines = 0;
    for (size_t at = r.printed.find("PREFS: cannot save"); at != std::string::npos;
         at = r.printed.find("PREFS: cannot save", at + 1))
      ++lines;
    EXPECT_EQ(lines, 1u) << r.printed;
    EXPECT_EQ(ReadBytes(dir + "/prefs.json"), file);
    EXPECT_EQ(ReadBytes(dir + "/prefs.json.bak"), backup);
    for (const auto& e : std::filesystem::directory_iterator(dir))
      EXPECT_NE(e.path().filename().string().rfind("prefs.json.tmp", 0), 0u) << e.path();
  }
}

// The game's own scene and services with sound on and no sound card: the device cannot open, sounds
// play silently, and the game reaches its main panel with the profile loaded. Run in a child process
// whose environment names no OpenAL driver that exists, so no device opens however the machine is set.
TEST_F(GameEnvironment, NoAudioDeviceTheGamePlaysSilently) {
  if (const char* inner = std::getenv("RELIABILITY_NO_AUDIO_CHILD"); inner && *inner) {
    ScratchFolder scratch("env-noaudio");
    EngineOptions o;
    o.audio = true;  // not muted: a device is asked for
    o.dataDir = scratch.path();
    o.filePrefs = true;
    World world;
    Engine engine = InstallEngine(world, o);
    ASSERT_NE(engine.audio, nullptr);
    EXPECT_FALSE(engine.audio->hasAl()) << "a device opened: " << engine.audio->deviceName();
    EXPECT_FALSE(engine.audio->audible());
    const LoadResult r = engine.assets->LoadScene("scenes/Main.json", world.scene());
    ASSERT_TRUE(r.ok());
    PlayerStorage* storage = engine.assets->Load<PlayerStorage>("data/PlayerStorage.json");
    ASSERT_NE(storage, nullptr);
    EXPECT_TRUE(world.AdvanceUntil([&] { return storage->IsLoaded(); }, 20.f)) << "the profile never loaded";
    world.Advance(3.f);  // the main melody starts after the load
    return;
  }
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // Not the game: this test again, in a child with the environment set.
  std::string cmd = "RELIABILITY_NO_AUDIO_CHILD=1 ALSOFT_DRIVERS=nosuchdriver SDL_VIDEODRIVER=offscreen '" + self +
                    "' --gtest_filter=GameEnvironment.NoAudioDeviceTheGamePlaysSilently 2>&1";
  std::FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = ::pclose(p);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
  EXPECT_NE(out.find("AUDIO: no audio device could be opened"), std::string::npos) << out;
}
