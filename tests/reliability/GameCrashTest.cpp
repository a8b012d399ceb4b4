// The whole game killed at random moments never loses or tears the stored profile.
//
// A parent starts the game binary (headless, the bot playing, a data folder of its own) and kills it
// with SIGKILL: right after start, during play, and inside the save that a quit request makes (the
// platform pauses the app, which saves, then quits). The save is seen starting by watching the data
// folder for the store's temporary file, so those kills land within a few milliseconds of its first
// write. After every kill the files are read with the store and the profile reader the next start
// uses: the preference file must parse by itself (no fall-back to the backup), the profile must read
// without repair and be the last completed save, and the backup must hold that one or the one before.
//
// A short run never finishes a level, so between kills the parent stands in for the progress a player
// makes: it saves the next profile (one coin more) through the same store, laid out with spaces, so the
// game's own save of it (compact) rewrites the file with different bytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/FilePrefStore.h"
#include "profile/Player.h"
#include "profile/PlayerJson.h"
#include "reliability/ScratchFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
const char* const kKey = "_playerSave";

// The stores the parent opens register as the current store: one at a time across the chains.
std::mutex gStoreMutex;

bool ShippedSceneExists() { return std::filesystem::exists(std::string(GAME_SOURCE_DIR) + "/assets/scenes/Main.json"); }

std::string ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return {};
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The game process with its standard output on a pipe (standard error to a file beside the folder).
struct GameProcess {
  pid_t pid = -1;
  int out = -1;
  std::string printed;

  void Start(const std::string& dataDir, uint64_t seed, const std::string& errFile) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    std::fflush(nullptr);
    pid = ::fork();
    if (pid == 0) {
      ::dup2(fds[1], 1);
      const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) ::dup2(err, 2);
      ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
      ::setenv("ALSOFT_DRIVERS", "null", 1);
      // One rendering thread: several games share the machine's cores in this test. A killed game
      // never reaches its leak check.
      ::setenv("LP_NUM_THREADS", "1", 1);
      const char* asan = std::getenv("ASAN_OPTIONS");
      ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
      const std::string s = std::to_string(seed);
      // A small frame keeps the software renderer's share down, so the game plays faster than real time.
      ::execl(GAME_BINARY_PATH, "game", "--headless", "--size", "108x192", "--data-dir", dataDir.c_str(), "--seed",
              s.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    out = fds[0];
  }
  // Reads what the game printed until `text` appears; false at the deadline or when the game exits.
  bool WaitFor(const std::string& text, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (printed.find(text) == std::string::npos) {
      const int left = static_cast<int>(std::chrono::duration<double, std::milli>(end - Clock::now()).count());
      if (left <= 0) return false;
      pollfd p{out, POLLIN, 0};
      if (::poll(&p, 1, left) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(out, buf, sizeof buf);
      if (n <= 0) return false;
      printed.append(buf, static_cast<size_t>(n));
    }
    return true;
  }
  // Kills and reaps; true when SIGKILL is what ended it (false: it had already exited).
  bool Kill() {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out);
    pid = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
};

void SleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

struct ChainStats {
  int kills = 0;            // SIGKILL ended a running game
  int earlyKills = 0;       // before or while the scene loaded
  int playKills = 0;        // while it played
  int saveKills = 0;        // after a quit request
  int savesStarted = 0;     // ... with the save's temporary file created before the kill
  int savesCut = 0;         // ... and the kill before the new file was in place
  std::vector<std::string> failures;
};

// The profile the folder holds as the next start reads it, with what is wrong about it.
struct Stored {
  std::string profile;  // compact text of what was read, empty when unusable
  std::string problem;
};
Stored ReadStored(const std::string& dir) {
  Stored s;
  std::vector<std::string> log;
  const int sink = Log::AddSink([&log](std::string_view l) { log.emplace_back(l); });
  FilePrefStore store(dir);
  Log::RemoveSink(sink);
  if (store.loadedFrom() != FilePrefStore::Source::File) {
    s.problem = "the preference file did not read by itself (" + (log.empty() ? std::string("?") : log.front()) + ")";
    return s;
  }
  if (store.HasKey(std::string(kKey) + "_unreadable")) {
    s.problem = "a load found the profile unreadable";
    return s;
  }
  PlayerReadResult r = PlayerJson::Read(store.GetString(kKey));
  if (!r.complete) {
    s.problem = "the profile needs repair: " + r.problems;
    return s;
  }
  s.profile = PlayerJson::Write(r.player);
  return s;
}

// The backup read the same way, from a copy in a folder of its own.
Stored ReadBackup(const std::string& dir, const std::string& scratch) {
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
  std::filesystem::create_directories(scratch);
  if (!std::filesystem::exists(dir + "/prefs.json.bak")) return {};
  std::filesystem::copy_file(dir + "/prefs.json.bak", scratch + "/prefs.json");
  return ReadStored(scratch);
}

// A profile text as a player's earlier save would hold it, with spaces where the game writes none.
std::string LaidOut(const std::string& compact) {
  std::string s;
  for (char c : compact) {
    s += c;
    if (c == ',' || c == ':') s += ' ';
  }
  return s;
}

void RunChain(int chain, int kills, const std::string& root, ChainStats& st) {
  std::mt19937_64 rng(0x5eed0000u + static_cast<unsigned>(chain) * 7919u);
  auto uniform = [&rng](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  const std::string dir = root + "/data" + std::to_string(chain);
  const std::string backupScratch = root + "/backup" + std::to_string(chain);
  const std::string errFile = root + "/stderr" + std::to_string(chain) + ".txt";
  std::filesystem::create_directories(dir);

  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch < 0 || ::inotify_add_watch(watch, dir.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
    st.failures.push_back("inotify unavailable");
    return;
  }
  auto drainWatch = [watch] {
    char buf[4096];
    while (::read(watch, buf, sizeof buf) > 0) {
    }
  };
  // True once the store's temporary file is created within `seconds`.
  auto waitForSaveStart = [watch](double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    alignas(inotify_event) char buf[4096];
    while (Clock::now() < end) {
      pollfd p{watch, POLLIN, 0};
      if (::poll(&p, 1, 5) <= 0) continue;
      const ssize_t n = ::read(watch, buf, sizeof buf);
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        if ((e->mask & IN_CREATE) && e->len && std::strncmp(e->name, "prefs.json.tmp.", 15) == 0) return true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return false;
  };

  double quitAfter = 2.5;  // seconds of play before a quit request
  Player progress;  // the profile of the last completed save
  std::string last, before;
  for (int round = 0; st.kills < kills && round < kills * 2; ++round) {
    // The player's progress since the last run, saved as a completed save.
    progress.ChangeCoins(1);
    before = last;
    last = PlayerJson::Write(progress);
    {
      std::lock_guard<std::mutex> lock(gStoreMutex);
      FilePrefStore store(dir);
      store.SetString(kKey, LaidOut(last));
      if (store.writeFailing()) {
        st.failures.push_back("the parent could not save in " + dir);
        break;
      }
    }
    const std::string laidOutFile = ReadBytes(dir + "/prefs.json");
    drainWatch();

    GameProcess game;
    game.Start(dir, 1000 + static_cast<uint64_t>(round), errFile);
    if (game.pid < 0) {
      st.failures.push_back("cannot start the game");
      break;
    }
    const double pick = uniform(0, 1);
    bool saveStarted = false;
    // Starts cost most of the run time, so the cheap kills at start are the most; a quarter are saves.
    enum { Early, Play, Save } mode = pick < 0.65 ? Early : pick < 0.75 ? Play : Save;
    if (mode == Early) {
      SleepFor(uniform(0.0, 1.0));
    } else {
      if (!game.WaitFor("game: scene scenes/Main.json loaded", 60)) {
        game.Kill();
        st.failures.push_back("round " + std::to_string(round) + ": the game did not load its scene: " +
                              game.printed + ReadBytes(errFile).substr(0, 2000));
        break;
      }
      if (mode == Play) {
        SleepFor(uniform(0.0, 2.0));
      } else {
        // A quit request saves once the profile has loaded (when the loading bar has filled, about two
        // seconds of game time). How long that takes on this machine is learnt as the chain goes.
        SleepFor(uniform(0.8, 1.2) * quitAfter);
        ::kill(game.pid, SIGTERM);
        saveStarted = waitForSaveStart(1.0);
        quitAfter = saveStarted ? std::max(1.5, quitAfter * 0.95) : std::min(12.0, quitAfter + 0.5);
        if (saveStarted) std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(rng)));
      }
    }
    if (!game.Kill()) continue;  // it had finished on its own: not a kill
    ++st.kills;
    if (mode == Early) ++st.earlyKills;
    if (mode == Play) ++st.playKills;
    if (mode == Save) ++st.saveKills;
    if (saveStarted) {
      ++st.savesStarted;
      if (ReadBytes(dir + "/prefs.json") == laidOutFile) ++st.savesCut;
    }

    const std::string where = "kill " + std::to_string(st.kills) + " (" +
                              (mode == Early ? "at start" : mode == Play ? "during play" : "in the quit save") + ")";
    std::unique_lock<std::mutex> lock(gStoreMutex);
    const Stored now = ReadStored(dir);
    if (!now.problem.empty()) {
      st.failures.push_back(where + ": " + now.problem);
      break;
    }
    if (now.profile != last) {
      st.failures.push_back(where + ": the profile is not the last completed save:\n    " + now.profile + "\n    expected " +
                            last);
      break;
    }
    const Stored bak = ReadBackup(dir, backupScratch);
    lock.unlock();
    if (!bak.problem.empty() || (!bak.profile.empty() && bak.profile != last && bak.profile != before)) {
      st.failures.push_back(where + ": the backup is neither of the last two saves: " + bak.problem + bak.profile);
      break;
    }
  }
  ::close(watch);
}

int KillsWanted() {
  const char* v = std::getenv("GAME_CRASH_KILLS");
  return v && *v ? std::max(1, std::atoi(v)) : 200;
}

}  // namespace

TEST(GameCrash, KilledAtRandomTheProfileIsAlwaysTheLastSave) {
  if (!ShippedSceneExists()) GTEST_SKIP() << "needs assets/scenes/Main.json";
  ScratchFolder root("game-crash");
  Log::SetQuiet(true);
  const int kills = KillsWanted();
  // Independent chains share the kills, each with its own folder and game.
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  const int cores = ::sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 2;
  const int chains = std::clamp(cores, 2, 4);
  std::vector<ChainStats> stats(static_cast<size_t>(chains));
  std::vector<std::thread> threads;
  const auto start = Clock::now();
  for (int c = 0; c < chains; ++c) {
    const int share = kills / chains + (c < kills % chains ? 1 : 0);
    threads.emplace_back(RunChain, c, share, root.path(), std::ref(stats[static_cast<size_t>(c)]));
  }
  for (auto& t : threads) t.join();
  Log::SetQuiet(false);
  ChainStats all;
  for (const ChainStats& s : stats) {
    all.kills += s.kills;
    all.earlyKills += s.earlyKills;
    all.playKills += s.playKills;
    all.saveKills += s.saveKills;
    all.savesStarted += s.savesStarted;
    all.savesCut += s.savesCut;
    all.failures.insert(all.failures.end(), s.failures.begin(), s.failures.end());
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("crash test: %d kills in %.0f s over %d games at a time: %d at start, %d during play, %d after a quit "
              "request (%d inside the save, %d of them before the new file was in place)\n",
              all.kills, seconds, chains, all.earlyKills, all.playKills, all.saveKills, all.savesStarted, all.savesCut);
  for (const std::string& f : all.failures) ADD_FAILURE() << f;
  EXPECT_GE(all.kills, kills);
  // The kills inside a save are the point of the test: most quit requests must reach one.
  EXPECT_GE(all.savesStarted, all.saveKills / 2) << "the quit requests rarely reached a save; is the profile loading later?";
}
