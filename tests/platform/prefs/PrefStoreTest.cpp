// The preference store: values, the file it keeps, falling back past damaged files, failed writes.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <random>

#include "PrefsTestSupport.h"
#include "platform/prefs/FilePrefStore.h"
#include "platform/prefs/MemoryPrefStore.h"

TEST(PrefStore, GetsSetsAndDefaultsInEveryBackend) {
  TempFolder dir;
  PrefsLog log;
  MemoryPrefStore memory;
  FilePrefStore file(dir.dir());
  for (PrefStore* s : {static_cast<PrefStore*>(&memory), static_cast<PrefStore*>(&file)}) {
    EXPECT_EQ(s->GetString("_playerSave", "none"), "none");
    EXPECT_EQ(s->GetString("_playerSave"), "");
    EXPECT_FALSE(s->HasKey("_playerSave"));
    s->SetString("_playerSave", R"({"playerCoins":750})");
    s->SetString("empty", "");
    EXPECT_TRUE(s->HasKey("_playerSave"));
    EXPECT_EQ(s->GetString("_playerSave", "none"), R"({"playerCoins":750})");
    EXPECT_TRUE(s->HasKey("empty"));
    EXPECT_EQ(s->GetString("empty", "d"), "");  // a stored empty string is not the default
    s->SetString("_playerSave", "second");
    EXPECT_EQ(s->GetString("_playerSave"), "second");
    s->DeleteKey("_playerSave");
    EXPECT_FALSE(s->HasKey("_playerSave"));
    s->DeleteKey("never");
    EXPECT_TRUE(s->Save());
  }
  EXPECT_EQ(PrefStore::Current(), &file);
}

TEST(PrefStore, CurrentIsTheNewestLiveStore) {
  EXPECT_EQ(PrefStore::Current(), nullptr);
  {
    MemoryPrefStore a;
    {
      MemoryPrefStore b;
      EXPECT_EQ(PrefStore::Current(), &b);
    }
    EXPECT_EQ(PrefStore::Current(), &a);
  }
  EXPECT_EQ(PrefStore::Current(), nullptr);
}

TEST(FilePrefStore, WritesThroughOnEverySetAndReloads) {
  TempFolder dir;
  PrefsLog log;
  const std::string profile = R"({"playerCoins":0,"playerAvailableHeroes":[{"heroType":1}],"isMusicOn":true})";
  {
    FilePrefStore s(dir.dir());
    EXPECT_EQ(s.loadedFrom(), FilePrefStore::Source::Empty);
    ASSERT_EQ(log.lines.size(), 1u);  // first start: nothing there yet, said once
    s.SetString("_playerSave", profile);
    s.SetString("text", "tab\there \"quoted\" \\ slash, ünïcode, 表");
    // No Save(): every set is already on disk, and the file before it is the backup.
    EXPECT_TRUE(dir.Exists("prefs.json"));
    EXPECT_TRUE(dir.Exists("prefs.json.bak"));
    EXPECT_FALSE(dir.Exists("prefs.json.tmp"));
  }
  log.lines.clear();
  FilePrefStore again(dir.dir());
  EXPECT_EQ(again.loadedFrom(), FilePrefStore::Source::File);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(again.GetString("_playerSave"), profile);
  EXPECT_EQ(again.GetString("text"), "tab\there \"quoted\" \\ slash, ünïcode, 表");
  // The backup holds the state before the last set.
  {
    TempFolder other;
    other.Write("prefs.json", dir.Read("prefs.json.bak"));
    FilePrefStore b(other.dir());
    EXPECT_EQ(b.GetString("_playerSave"), profile);
    EXPECT_FALSE(b.HasKey("text"));
  }
  // Deleting a key writes through too.
  again.DeleteKey("text");
  FilePrefStore third(dir.dir());
  EXPECT_FALSE(third.HasKey("text"));
  EXPECT_EQ(third.GetString("_playerSave"), profile);
}

TEST(FilePrefStore, BytesThatAreNotUtf8AreSavedReadablyAndSaidOnce) {
  TempFolder dir;
  PrefsLog log;
  {
    FilePrefStore s(dir.dir());
    s.SetString("bad", std::string("a\xff" "b", 3));
    EXPECT_EQ(s.GetString("bad"), std::string("a\xff" "b", 3));  // memory keeps the bytes as given
    s.SetString("other", "x");
  }
  FilePrefStore again(dir.dir());
  EXPECT_EQ(again.loadedFrom(), FilePrefStore::Source::File);
  EXPECT_EQ(again.GetString("bad"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(again.GetString("other"), "x");
  int said = 0;
  for (auto& l : log.lines) said += l.find("not UTF-8") != std::string::npos;
  EXPECT_EQ(said, 1);
}

namespace {
const std::string kGood = R"({"_playerSave": "from-file", "other": "1"})";
const std::string kGoodBackup = R"({"_playerSave": "from-backup", "other": "2"})";

std::string Oversized() { return R"({"_playerSave": ")" + std::string((1 << 20) + 10, 'x') + "\"}"; }
}  // namespace

TEST(FilePrefStore, DamagedFilesFallBackToTheBackupThenToEmptyWithOneLine) {
  struct Bad {
    const char* what;
    std::function<void(TempFolder&, const std::string& name)> make;
    const char* said;  // how the line describes the file
  };
  const Bad bads[] = {
      {"missing", [](TempFolder&, const std::string&) {}, "missing"},
      {"empty", [](TempFolder& d, const std::string& n) { d.Write(n, ""); }, "empty"},
      {"blank", [](TempFolder& d, const std::string& n) { d.Write(n, "  \n"); }, "empty"},
      {"truncated", [](TempFolder& d, const std::string& n) { d.Write(n, kGood.substr(0, kGood.size() / 2)); }, "truncated"},
      {"cut before the brace", [](TempFolder& d, const std::string& n) { d.Write(n, kGood.substr(0, kGood.size() - 1)); }, "truncated"},
      {"binary", [](TempFolder& d, const std::string& n) { d.Write(n, std::string("\0\x13\x88\xff\xfe garbage", 13)); }, "damaged"},
      {"invalid UTF-8", [](TempFolder& d, const std::string& n) { d.Write(n, "{\"_playerSave\": \"\xc3\x28\"}"); }, "damaged"},
      {"oversized", [](TempFolder& d, const std::string& n) { d.Write(n, Oversized()); }, "oversized"},
      {"an array", [](TempFolder& d, const std::string& n) { d.Write(n, "[\"a\", \"b\"]"); }, "holds an array"},
      {"nested", [](TempFolder& d, const std::string& n) { d.Write(n, R"({"a": {"b": "c"}})"); }, "holds nested objects"},
      {"deeply nested", [](TempFolder& d, const std::string& n) { std::string t;
         for (int i = 0; i < 100000; ++i) t += "{\"a\":";
         d.Write(n, t); }, "holds nested objects"},
      {"a number value", [](TempFolder& d, const std::string& n) { d.Write(n, R"({"a": 5})"); }, "not a string"},
      {"a bare string", [](TempFolder& d, const std::string& n) { d.Write(n, R"("text")"); }, "not an object of strings"},
      {"a folder", [](TempFolder& d, const std::string& n) { std::filesystem::create_directory(d.Path(n)); }, "not a regular file"},
  };
  for (const Bad& b : bads) {
    SCOPED_TRACE(b.what);
    // Backup good: its values are used.
    {
      TempFolder dir;
      b.make(dir, "prefs.json");
      dir.Write("prefs.json.bak", kGoodBackup);
      PrefsLog log;
      FilePrefStore s(dir.dir());
      EXPECT_EQ(s.loadedFrom(), FilePrefStore::Source::Backup);
      EXPECT_EQ(s.GetString("_playerSave"), "from-backup");
      ASSERT_EQ(log.lines.size(), 1u);
      EXPECT_NE(log.lines[0].find(b.said), std::string::npos) << log.lines[0];
      EXPECT_NE(log.lines[0].find("using the backup"), std::string::npos) << log.lines[0];
      // The next write makes a good file and keeps the good backup rather than the damaged file.
      if (std::string(b.what) == "a folder") continue;
      s.SetString("other", "3");
      EXPECT_EQ(log.lines.size(), 1u);
      FilePrefStore again(dir.dir());
      EXPECT_EQ(again.loadedFrom(), FilePrefStore::Source::File);
      EXPECT_EQ(again.GetString("_playerSave"), "from-backup");
      EXPECT_EQ(again.GetString("other"), "3");
      EXPECT_EQ(dir.Read("prefs.json.bak"), kGoodBackup);
    }
    // Backup damaged the same way, or missing: empty, still one line.
    for (bool backupMissing : {false, true}) {
      TempFolder dir;
      b.make(dir, "prefs.json");
      if (!backupMissing) b.make(dir, "prefs.json.bak");
      PrefsLog log;
      FilePrefStore s(dir.dir());
      EXPECT_EQ(s.loadedFrom(), FilePrefStore::Source::Empty);
      EXPECT_FALSE(s.HasKey("_playerSave"));
      EXPECT_EQ(s.GetString("_playerSave", "default"), "default");
      ASSERT_EQ(log.lines.size(), 1u);
    }
  }
  // The file good and the backup damaged: the file is used, nothing is said.
  TempFolder dir;
  dir.Write("prefs.json", kGood);
  dir.Write("prefs.json.bak", "{\"tru");
  PrefsLog log;
  FilePrefStore s(dir.dir());
  EXPECT_EQ(s.GetString("_playerSave"), "from-file");
  EXPECT_TRUE(log.lines.empty());
}

namespace {
// Runs body in a child process and returns its exit code (or -signal).
int InChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    Log::SetQuiet(true);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// After a failed write: one line, the old files byte for byte, the new value in memory, and a second
// failure says nothing more.
int CheckFailedWrites(const std::string& folder, size_t bigValue) {
  PrefsLog log;
  FilePrefStore s(folder);
  if (s.GetString("_playerSave") != "from-file") return 10;
  s.SetString("_playerSave", std::string(bigValue, 'n'));
  if (!s.writeFailing()) return 11;
  if (s.GetString("_playerSave") != std::string(bigValue, 'n')) return 12;
  s.SetString("other", "again");
  if (s.Save()) return 13;
  if (log.lines.size() != 1 || log.lines[0].find("the old file is kept") == std::string::npos) return 14;
  return 0;
}
}  // namespace

TEST(FilePrefStore, AWriteThatCannotHappenKeepsTheOldFile) {
  TempFolder dir;
  dir.Write("prefs.json", kGood);
  dir.Write("prefs.json.bak", kGoodBackup);
  // Something in the way of the temporary file stops even a privileged writer.
  std::filesystem::create_directory(dir.Path("prefs.json.tmp"));
  EXPECT_EQ(CheckFailedWrites(dir.dir(), 10), 0);
  EXPECT_EQ(dir.Read("prefs.json"), kGood);
  EXPECT_EQ(dir.Read("prefs.json.bak"), kGoodBackup);
  // Once writing works again, the next set stores everything held, and says nothing.
  std::filesystem::remove(dir.Path("prefs.json.tmp"));
  PrefsLog log;
  {
    FilePrefStore s(dir.dir());
    s.SetString("_playerSave", "later");
  }
  FilePrefStore s(dir.dir());
  EXPECT_EQ(s.GetString("_playerSave"), "later");
  EXPECT_EQ(s.GetString("other"), "1");
  EXPECT_TRUE(log.lines.empty());
}

TEST(FilePrefStore, AFullDiskKeepsTheOldFile) {
  TempFolder dir;
  dir.Write("prefs.json", kGood);
  dir.Write("prefs.json.bak", kGoodBackup);
  // A file-size limit makes the write fail part-way, as a full disk does.
  const int rc = InChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return 77;
    return CheckFailedWrites(dir.dir(), 100000);
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(dir.Read("prefs.json"), kGood);
  EXPECT_EQ(dir.Read("prefs.json.bak"), kGoodBackup);
  EXPECT_FALSE(dir.Exists("prefs.json.tmp"));
}

TEST(FilePrefStore, AReadOnlyFolderKeepsTheOldFile) {
  TempFolder dir;
  dir.Write("prefs.json", kGood);
  dir.Write("prefs.json.bak", kGoodBackup);
  const int rc = InChild([&] {
    // Permissions do not stop root, so the folder is made read-only by a private read-only mount
    // where that is allowed, else by its mode.
    const bool mounted = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                         ::mount(dir.dir().c_str(), dir.dir().c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                         ::mount(nullptr, dir.dir().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    if (!mounted) {
      if (::geteuid() == 0) return 77;
      std::filesystem::permissions(dir.dir(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    return CheckFailedWrites(dir.dir(), 10);
  });
  if (rc == 77) GTEST_SKIP() << "running as root without permission to mount: no way to make a folder read-only";
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(dir.Read("prefs.json"), kGood);
  EXPECT_EQ(dir.Read("prefs.json.bak"), kGoodBackup);
}

TEST(FilePrefStore, ADefaultFolderIsThePerUserDataFolder) {
  // SDL places it under XDG_DATA_HOME; point that at a temporary folder for the test.
  TempFolder dir;
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", dir.dir().c_str(), 1);
  PrefsLog log;
  {
    FilePrefStore s;
    EXPECT_EQ(s.folder().rfind(dir.dir(), 0), 0u) << s.folder();
    s.SetString("k", "v");
    EXPECT_TRUE(std::filesystem::exists(s.filePath()));
  }
  if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}

TEST(FilePrefStore, DamagedFilesOfEveryShapeNeverCrashTheReader) {
  TempFolder dir;
  std::string good;
  {
    PrefsLog quiet;
    FilePrefStore s(dir.dir());
    s.SetString("_playerSave", R"({"playerCoins":750,"playerAvailableHeroes":[{"heroType":1,"heroLevel":2}]})");
    s.SetString("volume", "0.5");
    good = dir.Read("prefs.json");
  }
  std::remove(dir.Path("prefs.json.bak").c_str());
  std::mt19937 rng(5);
  int fromFile = 0, fellBack = 0;
  for (int i = 0; i < 600; ++i) {
    std::string text = good;
    for (int e = 0, n = 1 + static_cast<int>(rng() % 3); e < n && !text.empty(); ++e) {
      const size_t at = rng() % text.size();
      switch (rng() % 4) {
        case 0: text[at] = static_cast<char>(rng() % 256); break;
        case 1: text.erase(at, 1 + rng() % 16); break;
        case 2: text.insert(at, std::string(1 + rng() % 4, "{[\":,}]\\"[rng() % 8])); break;
        case 3: text.resize(at); break;
      }
    }
    dir.Write("prefs.json", text);
    PrefsLog log;
    FilePrefStore s(dir.dir());
    if (s.loadedFrom() == FilePrefStore::Source::File) {
      ++fromFile;
      EXPECT_TRUE(log.lines.empty());
    } else {
      ++fellBack;
      EXPECT_EQ(s.loadedFrom(), FilePrefStore::Source::Empty);
      EXPECT_EQ(log.lines.size(), 1u);
    }
  }
  EXPECT_GT(fellBack, 400);
  EXPECT_GT(fromFile, 0);  // damage inside a value still reads as a (different) flat object
}
