// The whole game killed at random moments never loses or tears the stored profile.
//
// A parent starts the game binary (headless, the bot playing, a data folder of its own) and kills it
// with SIGKILL: right after start, during play, and inside the save that a quit request makes (the
// platform pauses the app, which saves, then quits). The save is seen starting by watching the data
// folder for the store's temporary file, so those kills land within a few milliseconds of its first
// write. After every kill the files are read with the store and the profile reader the next start
// uses: the preference file must parse by itself (no fall-back to the backup), the profile must read
// without repair, and the backup must hold the stored text or the one it replaced.
//
// Which text is right is told by the game itself: its log names every new profile text by digest as
// it starts saving it and once it is saved, in order. The stored text must be the last one reported
// saved (or the parent's own, when the game saved nothing) or one announced after it, whose save the
// kill may have cut after the new file was in place. How far the bot got before the kill does not
// matter, so the oracle holds however slow the machine is.
//
// Between runs the parent stands in for the progress a player makes: it saves the next profile (one
// coin more than the stored one) through the same store, laid out with spaces, so the game's own save
// of it (compact) rewrites the file with different bytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
#include "profile/PlayerStorage.h"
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

// The game process with its standard output and error (where the log goes) on one pipe.
struct GameProcess {
  pid_t pid = -1;
  int out = -1;
  std::string printed;

  void Start(const std::string& dataDir, uint64_t seed) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    std::fflush(nullptr);
    pid = ::fork();
    if (pid == 0) {
      ::dup2(fds[1], 1);
      ::dup2(fds[1], 2);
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
  // Reads what is printed for up to `ms`; false once the output is closed (the game is gone).
  bool ReadSome(int ms) {
    if (out < 0) return false;
    pollfd p{out, POLLIN, 0};
    const int r = ::poll(&p, 1, ms);
    if (r < 0) return errno == EINTR;
    if (r == 0) return true;
    char buf[4096];
    const ssize_t n = ::read(out, buf, sizeof buf);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) {
      ::close(out);
      out = -1;
      return false;
    }
    printed.append(buf, static_cast<size_t>(n));
    return true;
  }
  static int MsLeft(Clock::time_point end) {
    return static_cast<int>(std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count()));
  }
  // Reads what the game prints until `text` appears; false at the deadline or when the game exits.
  bool WaitFor(const std::string& text, double seconds) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (printed.find(text) == std::string::npos) {
      if (Clock::now() >= end || !ReadSome(MsLeft(end))) return printed.find(text) != std::string::npos;
    }
    return true;
  }
  // Lets it run for `seconds`, reading its output so it never blocks on a full pipe.
  void RunFor(double seconds) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end) {
      if (!ReadSome(MsLeft(end))) std::this_thread::sleep_until(end);
    }
  }
  // Kills and reaps, then reads the rest of what it printed before it died; true when SIGKILL is what
  // ended it (false: it had already exited).
  bool Kill() {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
    // Its output closes with it; the deadline only guards against a descendant holding the pipe.
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end && ReadSome(MsLeft(end))) {
    }
    if (out >= 0) ::close(out);
    out = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
};

struct ChainStats {
  int kills = 0;            // SIGKILL ended a running game
  int earlyKills = 0;       // before or while the scene loaded
  int playKills = 0;        // while it played
  int saveKills = 0;        // after a quit request
  int savesStarted = 0;     // ... with the save's temporary file created before the kill
  int savesCut = 0;         // ... and the kill before the new file was in place
  int savesUnreported = 0;  // kills with a save announced and not yet reported saved
  int quitRequests = 0;     // quit requests sent, killed or not
  int quitsSaving = 0;      // ... that the store's temporary file followed
  int gameSaves = 0;        // kills after which the file held a text the game saved
  std::vector<std::string> failures;
};

// The profile the folder holds as the next start reads it, with what is wrong about it.
struct Stored {
  std::string text;  // as stored, empty when unusable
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
  const std::string text = store.GetString(kKey);
  PlayerReadResult r = PlayerJson::Read(text);
  if (text.empty() || !r.complete) {
    s.problem = "the profile needs repair: " + (text.empty() ? std::string("no profile stored") : r.problems);
    return s;
  }
  s.text = text;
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

// What the game's log said of its saves, in order: the texts it announced (digests), the last one it
// reported saved, and those announced after that, whose saves a kill may have cut anywhere.
struct SaveReport {
  std::vector<std::string> announced;
  std::string lastSaved;  // empty: none reported saved
  std::vector<std::string> unreported;
  std::string lines;  // the save lines themselves, for a failure's message
};
SaveReport ReadSaveReport(const std::string& printed) {
  static const std::string kSaving = "PROFILE: saving the profile (digest ";
  static const std::string kSaved = "PROFILE: saved the profile (digest ";
  SaveReport r;
  std::istringstream in(printed);
  for (std::string line; std::getline(in, line);) {
    const bool saving = line.rfind(kSaving, 0) == 0, saved = line.rfind(kSaved, 0) == 0;
    if (!saving && !saved) continue;
    // Each line reaches the pipe in one short write, whole; anything else is not a save line.
    const size_t from = (saving ? kSaving : kSaved).size(), close = line.find(')', from);
    if (close == std::string::npos) continue;
    const std::string digest = line.substr(from, close - from);
    r.lines += "\n      " + line;
    if (saving) {
      r.announced.push_back(digest);
      r.unreported.push_back(digest);
    } else {
      r.lastSaved = digest;
      r.unreported.clear();
    }
  }
  return r;
}

void RunChain(int chain, int kills, const std::string& root, ChainStats& st) {
  std::mt19937_64 rng(0x5eed0000u + static_cast<unsigned>(chain) * 7919u);
  auto uniform = [&rng](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  const std::string dir = root + "/data" + std::to_string(chain);
  const std::string backupScratch = root + "/backup" + std::to_string(chain);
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
  // Waits until the store's temporary file is created (true) or the game has gone (false). The deadline
  // only bounds a game that hangs: a quit request after the profile loaded always saves.
  auto waitForSaveStart = [watch](GameProcess& game) {
    const auto end = Clock::now() + std::chrono::seconds(120);
    alignas(inotify_event) char buf[4096];
    while (Clock::now() < end) {
      // The folder's events are queued as they happen, so they are read before the game's exit is
      // believed: a save that began just before the exit is still seen.
      for (ssize_t n; (n = ::read(watch, buf, sizeof buf)) > 0;) {
        for (ssize_t at = 0; at < n;) {
          const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
          if ((e->mask & IN_CREATE) && e->len && std::strncmp(e->name, "prefs.json.tmp.", 15) == 0) return true;
          at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
      }
      if (game.out < 0) return false;
      pollfd p[2] = {{watch, POLLIN, 0}, {game.out, POLLIN, 0}};
      if (::poll(p, 2, 100) > 0 && p[1].revents) game.ReadSome(0);
    }
    return false;
  };

  std::string stored;  // the stored text after the last run, checked
  for (int round = 0; st.kills < kills && round < kills * 2; ++round) {
    // The player's progress since the last run, saved as a completed save.
    Player next = PlayerJson::Read(stored).player;
    next.ChangeCoins(1);
    const std::string ours = LaidOut(PlayerJson::Write(next));
    {
      std::lock_guard<std::mutex> lock(gStoreMutex);
      FilePrefStore store(dir);
      store.SetString(kKey, ours);
      if (store.writeFailing()) {
        st.failures.push_back("the parent could not save in " + dir);
        break;
      }
    }
    const std::string oursFile = ReadBytes(dir + "/prefs.json");
    drainWatch();

    GameProcess game;
    game.Start(dir, 1000 + static_cast<uint64_t>(round));
    if (game.pid < 0) {
      st.failures.push_back("cannot start the game");
      break;
    }
    const double pick = uniform(0, 1);
    bool saveStarted = false;
    // Starts cost most of the run time, so the cheap kills at start are the most; a quarter are saves.
    enum { Early, Play, Save } mode = pick < 0.65 ? Early : pick < 0.75 ? Play : Save;
    if (mode == Early) {
      game.RunFor(uniform(0.0, 1.0));
    } else {
      // A quit request saves once the profile has loaded, which the bot's menu line follows.
      const char* awaited = mode == Play ? "game: scene scenes/Main.json loaded" : " s: menu";
      if (!game.WaitFor(awaited, 300)) {
        game.Kill();
        st.failures.push_back("round " + std::to_string(round) + ": the game never printed \"" + awaited +
                              "\":\n" + game.printed.substr(0, 4000));
        break;
      }
      if (mode == Play) {
        game.RunFor(uniform(0.0, 2.0));
      } else {
        // Some play first, so the quit finds the menu, the mutation or the level.
        game.RunFor(uniform(0.0, 1.5));
        ::kill(game.pid, SIGTERM);
        saveStarted = waitForSaveStart(game);
        ++st.quitRequests;
        st.quitsSaving += saveStarted;
        if (saveStarted) std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(rng)));
      }
    }
    const bool killed = game.Kill();
    if (killed) {
      ++st.kills;
      if (mode == Early) ++st.earlyKills;
      if (mode == Play) ++st.playKills;
      if (mode == Save) ++st.saveKills;
      if (saveStarted) {
        ++st.savesStarted;
        if (ReadBytes(dir + "/prefs.json") == oursFile) ++st.savesCut;
      }
    }
    const SaveReport report = ReadSaveReport(game.printed);
    if (killed && !report.unreported.empty()) ++st.savesUnreported;

    // A game that ended by itself (after its quit request) is held to the same rules.
    const std::string where = (killed ? "kill " + std::to_string(st.kills) : "round " + std::to_string(round) + ", exited") +
                              " (" + (mode == Early ? "at start" : mode == Play ? "during play" : "in the quit save") + ")";
    std::unique_lock<std::mutex> lock(gStoreMutex);
    const Stored now = ReadStored(dir);
    const Stored bak = ReadBackup(dir, backupScratch);
    lock.unlock();
    if (!now.problem.empty()) {
      st.failures.push_back(where + ": " + now.problem);
      break;
    }
    // Every text the file held this round, in order: the last run's, ours, then the game's.
    std::vector<std::string> history;
    if (!stored.empty()) history.push_back(PlayerStorage::Digest(stored));
    history.push_back(PlayerStorage::Digest(ours));
    history.insert(history.end(), report.announced.begin(), report.announced.end());
    std::vector<std::string> allowed = report.unreported;
    allowed.push_back(report.lastSaved.empty() ? PlayerStorage::Digest(ours) : report.lastSaved);
    const std::string digest = PlayerStorage::Digest(now.text);
    if (std::find(allowed.begin(), allowed.end(), digest) == allowed.end()) {
      std::string names;
      for (const std::string& a : allowed) names += " " + a;
      st.failures.push_back(where + ": the profile is neither the last completed save nor one the game began:\n    " +
                            now.text + " (digest " + digest + ")\n    allowed:" + names + "\n    ours: " + ours +
                            "\n    the game's save lines:" + report.lines);
      break;
    }
    if (digest != PlayerStorage::Digest(ours)) ++st.gameSaves;
    // The backup is the text the stored one replaced, or the stored one itself (the kill came between
    // the backup's link and the rename).
    if (!bak.problem.empty()) {
      st.failures.push_back(where + ": the backup does not read: " + bak.problem);
      break;
    }
    if (!bak.text.empty()) {
      const std::string b = PlayerStorage::Digest(bak.text);
      const auto at = std::find(history.rbegin(), history.rend(), digest);
      const bool fits = at != history.rend() && (b == *at || (std::next(at) != history.rend() && b == *std::next(at)));
      if (!fits) {
        st.failures.push_back(where + ": the backup is not the text the stored one replaced: " + bak.text);
        break;
      }
    }
    stored = now.text;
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
    all.savesUnreported += s.savesUnreported;
    all.gameSaves += s.gameSaves;
    all.quitRequests += s.quitRequests;
    all.quitsSaving += s.quitsSaving;
    all.failures.insert(all.failures.end(), s.failures.begin(), s.failures.end());
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("crash test: %d kills in %.0f s over %d games at a time: %d at start, %d during play, %d after a quit "
              "request (%d inside the save, %d of them before the new file was in place); %d with a save begun and "
              "not yet reported saved; after %d the file held a save of the game's\n",
              all.kills, seconds, chains, all.earlyKills, all.playKills, all.saveKills, all.savesStarted, all.savesCut,
              all.savesUnreported, all.gameSaves);
  for (const std::string& f : all.failures) ADD_FAILURE() << f;
  EXPECT_GE(all.kills, kills);
  // The kills inside a save are the point of the test: a quit request after the profile loaded always
  // saves (the stored text is laid out differently), and the kill waits for that save to begin.
  EXPECT_EQ(all.quitsSaving, all.quitRequests) << "a quit request after the menu showed did not start a save "
                                                  "(does the store still write prefs.json.tmp?)";
  EXPECT_EQ(all.savesStarted, all.saveKills);
}
