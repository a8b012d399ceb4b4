// A data folder that cannot take a save: the profile save is logged once, the game's profile stays in
// memory and keeps going, the files already on disk keep every byte, and the next save that can be
// written is. Read-only folders are made so for an unprivileged child process (root writes anywhere); a
// full disk is a process that may not grow a file past 64 bytes.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/prefs/FilePrefStore.h"
#include "profile/PlayerJson.h"
#include "profile/PlayerStorage.h"
#include "reliability/ScratchFolder.h"

namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return "<missing>";
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> FolderListing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A profile saved twice, so both the file and its backup exist: the state a played game leaves.
void SaveTwoProfiles(const std::string& dir) {
  FilePrefStore store(dir);
  PlayerStorage storage;
  storage.LoadPlayer();
  storage.ConcretePlayer().ChangeCoins(100);
  storage.SavePlayer();
  storage.ConcretePlayer().ChangeCoins(50);
  storage.SavePlayer();
  ASSERT_EQ(store.loadedFrom(), FilePrefStore::Source::Empty);
  ASSERT_FALSE(store.writeFailing());
}

struct Snapshot {
  std::string file, backup;
  std::vector<std::string> listing;
  bool operator==(const Snapshot&) const = default;
};
Snapshot Take(const std::string& dir) {
  return {ReadBytes(dir + "/prefs.json"), ReadBytes(dir + "/prefs.json.bak"), FolderListing(dir)};
}

// What the game does from start to a few saves, on a folder that may refuse them. Returns the log lines.
struct PlayResult {
  std::vector<std::string> log;
  int coinsInMemory = 0;
  int loadedEvents = 0;
  bool writeFailing = false;
};
int gLoaded = 0;
void CountLoaded(void*) { ++gLoaded; }

PlayResult PlayAndSave(const std::string& dir, int saves) {
  PlayResult r;
  const int sink = Log::AddSink([&r](std::string_view l) { r.log.emplace_back(l); });
  Log::SetQuiet(true);
  gLoaded = 0;
  GameManager::PlayerLoadedAction.Add(nullptr, &CountLoaded);
  {
    FilePrefStore store(dir);
    PlayerStorage storage;
    storage.LoadPlayer();
    for (int i = 0; i < saves; ++i) {
      storage.ConcretePlayer().ChangeCoins(7);  // the game goes on between saves
      storage.SavePlayer();
    }
    r.coinsInMemory = storage.ConcretePlayer().PlayerCoins();
    // What a later read in this run sees: the values held in memory.
    PlayerReadResult held = PlayerJson::Read(store.GetString(storage.saveKeyString));
    EXPECT_TRUE(held.complete);
    EXPECT_EQ(held.player.PlayerCoins(), r.coinsInMemory);
    r.writeFailing = store.writeFailing();
  }
  GameManager::PlayerLoadedAction.Remove(nullptr, &CountLoaded);
  r.loadedEvents = gLoaded;
  Log::RemoveSink(sink);
  Log::SetQuiet(false);
  return r;
}

int CountLines(const std::vector<std::string>& log, const char* start) {
  int n = 0;
  for (const auto& l : log) n += l.rfind(start, 0) == 0;
  return n;
}

// Runs fn in a child process; its exit status is the number of failed checks (gtest's own output in a
// forked child would not reach the parent's report).
int InChild(const std::function<int()>& fn) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(fn());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

TEST(SaveFailure, ReadOnlyDataFolderKeepsTheOldFilesAndThePlayGoesOn) {
  ScratchFolder scratch("save-readonly");
  const std::string dir = scratch.path() + "/data";
  SaveTwoProfiles(dir);
  const Snapshot before = Take(dir);
  const int startCoins = PlayerJson::Read(FilePrefStore(dir).GetString("_playerSave")).player.PlayerCoins();
  ASSERT_EQ(startCoins, 150);

  const int failures = InChild([&]() -> int {
    // Root writes through permission bits: give the folder away and become someone else first.
    if (::geteuid() == 0) {
      if (::chown(scratch.path().c_str(), 65534, 65534) != 0 || ::chown(dir.c_str(), 65534, 65534) != 0) return 90;
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 91;
    }
    if (::chmod(dir.c_str(), 0555) != 0) return 92;
    if (::access(dir.c_str(), W_OK) == 0) return 93;  // still writable: the test would prove nothing
    const PlayResult r = PlayAndSave(dir, 3);
    int bad = 0;
    bad += r.loadedEvents != 1;
    bad += r.coinsInMemory != startCoins + 21;
    bad += !r.writeFailing;
    // One line for the failing saves, however many there were.
    bad += CountLines(r.log, "PREFS: cannot save preferences in ") != 1;
    for (const auto& l : r.log) std::fprintf(stderr, "  child log: %s\n", l.c_str());
    return bad;
  });
  EXPECT_EQ(failures, 0) << "checks failed in the read-only child (90+: could not make the folder read-only)";
  ::chmod(dir.c_str(), 0755);
  EXPECT_TRUE(Take(dir) == before) << "the files in the read-only folder changed";
}

TEST(SaveFailure, FullDiskKeepsTheOldFilesAndTheNextSaveLands) {
  ScratchFolder scratch("save-full");
  const std::string dir = scratch.path() + "/data";
  SaveTwoProfiles(dir);
  const Snapshot before = Take(dir);

  const int failures = InChild([&]() -> int {
    // No write may make a file longer than 64 bytes: every save runs out of room part-way through.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64, 64};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
    const PlayResult r = PlayAndSave(dir, 3);
    int bad = 0;
    bad += r.loadedEvents != 1;
    bad += r.coinsInMemory != 150 + 21;
    bad += !r.writeFailing;
    bad += CountLines(r.log, "PREFS: cannot save preferences in ") != 1;
    for (const auto& l : r.log) std::fprintf(stderr, "  child log: %s\n", l.c_str());
    return bad;
  });
  EXPECT_EQ(failures, 0) << "checks failed in the child on a full disk";
  EXPECT_TRUE(Take(dir) == before) << "a failed save changed the files (or left its temporary file)";

  // Room again: the next run loads the old profile whole and its save lands.
  const PlayResult again = PlayAndSave(dir, 1);
  EXPECT_FALSE(again.writeFailing);
  EXPECT_EQ(CountLines(again.log, "PREFS: "), 0);
  PlayerReadResult stored = PlayerJson::Read(FilePrefStore(dir).GetString("_playerSave"));
  EXPECT_TRUE(stored.complete);
  EXPECT_EQ(stored.player.PlayerCoins(), 150 + 7);
  EXPECT_EQ(ReadBytes(dir + "/prefs.json.bak"), before.file) << "the backup is the file it replaced";
}

// The disk fills between two saves of one run and frees again: the save that hit it is logged and
// leaves the file as the last save that landed; the next one lands.
TEST(SaveFailure, DiskFullForOneSaveKeepsTheLastSaveThatLanded) {
  ScratchFolder scratch("save-filling");
  const std::string dir = scratch.path() + "/data";
  SaveTwoProfiles(dir);
  std::vector<std::string> log;
  const int sink = Log::AddSink([&log](std::string_view l) { log.emplace_back(l); });
  Log::SetQuiet(true);
  {
    FilePrefStore store(dir);
    PlayerStorage storage;
    storage.LoadPlayer();
    storage.ConcretePlayer().ChangeCoins(1);
    storage.SavePlayer();
    const std::string landed = ReadBytes(dir + "/prefs.json");
    const std::string landedBackup = ReadBytes(dir + "/prefs.json.bak");
    // The next save meets a file-size limit part-way, as it would a full disk (a planted link to a
    // full device is never followed). Only the soft limit is lowered, so it can be lifted again.
    const auto oldXfsz = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const rlimit tight{64, old.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    storage.ConcretePlayer().ChangeCoins(1);
    storage.SavePlayer();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, oldXfsz);
    EXPECT_TRUE(store.writeFailing());
    EXPECT_EQ(ReadBytes(dir + "/prefs.json"), landed);
    EXPECT_EQ(ReadBytes(dir + "/prefs.json.bak"), landedBackup);
    for (const std::string& name : FolderListing(dir))
      EXPECT_NE(name.rfind("prefs.json.tmp", 0), 0u) << "the failed temporary file is left: " << name;
    storage.ConcretePlayer().ChangeCoins(1);
    storage.SavePlayer();
    EXPECT_FALSE(store.writeFailing());
    EXPECT_EQ(ReadBytes(dir + "/prefs.json.bak"), landed);
  }
  Log::RemoveSink(sink);
  Log::SetQuiet(false);
  ASSERT_EQ(CountLines(log, "PREFS: cannot save preferences in "), 1);
  bool saysWhy = false;
  for (const auto& l : log) saysWhy |= l.find(std::strerror(EFBIG)) != std::string::npos;
  EXPECT_TRUE(saysWhy) << "the log line gives the reason";
  FilePrefStore reread(dir);
  EXPECT_EQ(reread.loadedFrom(), FilePrefStore::Source::File);
  EXPECT_EQ(PlayerJson::Read(reread.GetString("_playerSave")).player.PlayerCoins(), 153);
}
