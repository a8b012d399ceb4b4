// The preference store: values, the file it keeps, falling back past damaged files, failed writes.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <random>

#include <nlohmann/json.hpp>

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
    EXPECT_TRUE(dir.Names("prefs.json.tmp").empty());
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
    bool whole = false;  // both members of the file are still whole in it, so they are read
  };
  const Bad bads[] = {
      {"missing", [](TempFolder&, const std::string&) {}, "missing"},
      {"empty", [](TempFolder& d, const std::string& n) { d.Write(n, ""); }, "empty"},
      {"blank", [](TempFolder& d, const std::string& n) { d.Write(n, "  \n"); }, "empty"},
      {"truncated", [](TempFolder& d, const std::string& n) { d.Write(n, kGood.substr(0, kGood.size() / 2)); }, "truncated"},
      {"cut before the brace", [](TempFolder& d, const std::string& n) { d.Write(n, kGood.substr(0, kGood.size() - 1)); }, "truncated", true},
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
    const bool refused = std::string(b.what) != "missing";
    // Backup good: its values are used, under the file's own where they are still whole.
    {
      TempFolder dir;
      b.make(dir, "prefs.json");
      dir.Write("prefs.json.bak", kGoodBackup);
      PrefsLog log;
      FilePrefStore s(dir.dir());
      EXPECT_EQ(s.loadedFrom(), b.whole ? FilePrefStore::Source::Salvaged : FilePrefStore::Source::Backup);
      EXPECT_EQ(s.GetString("_playerSave"), b.whole ? "from-file" : "from-backup");
      ASSERT_EQ(log.lines.size(), 1u);
      EXPECT_NE(log.lines[0].find(b.said), std::string::npos) << log.lines[0];
      EXPECT_NE(log.lines[0].find("using the backup"), std::string::npos) << log.lines[0];
      // A refused file is out of the way before anything is written, and the line says where.
      EXPECT_FALSE(dir.Exists("prefs.json"));
      const auto aside = dir.Names("prefs.json.refused-");
      ASSERT_EQ(aside.size(), refused ? 1u : 0u);
      if (refused) {
        EXPECT_NE(log.lines[0].find("moved it to " + dir.Path(aside[0])), std::string::npos) << log.lines[0];
      }
      // The next write makes a good file and keeps the good backup rather than the damaged file.
      s.SetString("other", "3");
      EXPECT_EQ(log.lines.size(), 1u);
      FilePrefStore again(dir.dir());
      EXPECT_EQ(again.loadedFrom(), FilePrefStore::Source::File);
      EXPECT_EQ(again.GetString("_playerSave"), b.whole ? "from-file" : "from-backup");
      EXPECT_EQ(again.GetString("other"), "3");
      EXPECT_EQ(dir.Read("prefs.json.bak"), kGoodBackup);
    }
    // Backup damaged the same way, or missing: empty (or what is still whole), still one line.
    for (bool backupMissing : {false, true}) {
      TempFolder dir;
      b.make(dir, "prefs.json");
      if (!backupMissing) b.make(dir, "prefs.json.bak");
      PrefsLog log;
      FilePrefStore s(dir.dir());
      EXPECT_EQ(s.loadedFrom(), b.whole ? FilePrefStore::Source::Salvaged : FilePrefStore::Source::Empty);
      EXPECT_EQ(s.HasKey("_playerSave"), b.whole);
      EXPECT_EQ(s.GetString("_playerSave", "default"), b.whole ? "from-file" : "default");
      ASSERT_EQ(log.lines.size(), 1u);
      EXPECT_EQ(dir.Names("prefs.json.refused-").size(), refused ? 1u : 0u);
      EXPECT_EQ(dir.Names("prefs.json.bak.refused-").size(), refused && !backupMissing ? 1u : 0u);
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
// failure says nothing more. `block` runs once the store has read its file.
int CheckFailedWrites(const std::string& folder, size_t bigValue, const std::function<void()>& block = {}) {
  PrefsLog log;
  FilePrefStore s(folder);
  if (s.GetString("_playerSave") != "from-file") return 10;
  if (block) block();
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
  // The folder taken away under the store, a file in its place, stops even a privileged writer; the
  // old files wait in the folder moved aside.
  const std::string away = dir.dir() + ".away";
  EXPECT_EQ(CheckFailedWrites(dir.dir(), 10, [&] {
              ASSERT_EQ(::rename(dir.dir().c_str(), away.c_str()), 0);
              std::ofstream(dir.dir()) << "not a folder";
            }),
            0);
  ASSERT_EQ(::unlink(dir.dir().c_str()), 0);
  ASSERT_EQ(::rename(away.c_str(), dir.dir().c_str()), 0);
  EXPECT_EQ(dir.Read("prefs.json"), kGood);
  EXPECT_EQ(dir.Read("prefs.json.bak"), kGoodBackup);
  EXPECT_TRUE(dir.Names("prefs.json.tmp").empty());
  // Once writing works again, the next set stores everything held, and says nothing.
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
  EXPECT_TRUE(dir.Names("prefs.json.tmp").empty());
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
      EXPECT_TRUE(s.loadedFrom() == FilePrefStore::Source::Empty || s.loadedFrom() == FilePrefStore::Source::Salvaged);
      EXPECT_EQ(log.lines.size(), 1u);
      // Refused, the damaged file is kept aside as it was, and the next save does not touch it.
      s.SetString("volume", "0.7");
      EXPECT_TRUE(dir.SomeFileHolds(text)) << "iteration " << i;
      EXPECT_LE(dir.Names("prefs.json.refused-").size(), FilePrefStore::kKeptRefused);
    }
  }
  EXPECT_GT(fellBack, 400);
  EXPECT_GT(fromFile, 0);  // damage inside a value still reads as a (different) flat object
}

namespace {
// A store file with the profile and one more member, in the order the store writes them.
std::string StoreText(const std::string& profileMember, const std::string& otherMember) {
  return "{\n \"" + std::string("_playerSave") + "\": " + profileMember + ",\n " + otherMember + "\n}\n";
}
const std::string kProfile = R"({"playerCoins":750,"playerCurrentMission":7})";
const std::string kProfileMember = nlohmann::json(kProfile).dump();
std::string CutAt(const std::string& text, const std::string& mark) { return text.substr(0, text.find(mark)); }
}  // namespace

// Every shape of refused store file, with no backup to fall back to: before the first save it is moved
// aside whole, the line says where, the profile is read where it is still whole, and the save lands.
TEST(FilePrefStore, ARefusedFileIsMovedAsideBeforeTheFirstSaveAndWhatIsWholeIsRead) {
  struct Case {
    const char* what;
    std::string bytes;
    bool profileRead;  // the profile member is whole and valid, so it is read
    FilePrefStore::Source from;
    const char* said;
  };
  using Source = FilePrefStore::Source;
  const std::string volume = R"("volume": "0.5")";
  const Case cases[] = {
      {"truncated after the profile", CutAt(StoreText(kProfileMember, volume), ".5"), true, Source::Salvaged, "truncated"},
      {"truncated inside the profile", CutAt(StoreText(kProfileMember, volume), "Mission"), false, Source::Empty, "truncated"},
      {"over 1 MiB", StoreText(kProfileMember, "\"pad\": \"" + std::string(FilePrefStore::kMaxFileBytes, 'x') + "\""), false,
       Source::Empty, "oversized"},
      {"one foreign value", StoreText(kProfileMember, R"("volume": 5)"), true, Source::Salvaged, "not a string"},
      {"a nested foreign value", StoreText(kProfileMember, R"("volume": {"a": [1, {"b": "}"}]})"), true, Source::Salvaged,
       "nested"},
      {"a bad UTF-8 byte in another key", StoreText(kProfileMember, "\"k\xff\": \"v\""), true, Source::Salvaged, "damaged"},
      {"a lone surrogate in another key", StoreText(kProfileMember, R"("\ud800": "v")"), true, Source::Salvaged, "damaged"},
      {"the profile as an object", StoreText(kProfile, volume), false, Source::Salvaged, "nested"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    dir.Write("prefs.json", c.bytes);
    PrefsLog log;
    {
      FilePrefStore s(dir.dir());
      EXPECT_EQ(s.GetString("_playerSave"), c.profileRead ? kProfile : "");
      EXPECT_EQ(s.loadedFrom(), c.from);
      ASSERT_EQ(log.lines.size(), 1u);
      EXPECT_NE(log.lines[0].find(c.said), std::string::npos) << log.lines[0];
      const auto aside = dir.Names("prefs.json.refused-");
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(dir.Read(aside[0]), c.bytes);
      EXPECT_NE(log.lines[0].find("moved it to " + dir.Path(aside[0])), std::string::npos) << log.lines[0];
      s.SetString("_playerSave", "saved");
      EXPECT_TRUE(s.Save());
    }
    EXPECT_TRUE(dir.SomeFileHolds(c.bytes));
    FilePrefStore again(dir.dir());
    EXPECT_EQ(again.loadedFrom(), FilePrefStore::Source::File);
    EXPECT_EQ(again.GetString("_playerSave"), "saved");
  }
}

TEST(FilePrefStore, AFileThatCannotBeReadIsKeptAside) {
  TempFolder dir;
  dir.Write("prefs.json", kGood);
  ::chmod(dir.Path("prefs.json").c_str(), 0);
  const int rc = InChild([&] {
    // Permissions do not stop root; run as nobody where we are root.
    if (::geteuid() == 0 && (::chown(dir.dir().c_str(), 65534, 65534) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      return 77;
    PrefsLog log;
    FilePrefStore s(dir.dir());
    if (s.loadedFrom() != FilePrefStore::Source::Empty) return 10;
    if (log.lines.size() != 1 || log.lines[0].find("Permission denied") == std::string::npos) return 11;
    s.SetString("_playerSave", "saved");
    return s.writeFailing() ? 12 : 0;
  });
  if (rc == 77) GTEST_SKIP() << "cannot drop root to make a file unreadable";
  EXPECT_EQ(rc, 0);
  const auto aside = dir.Names("prefs.json.refused-");
  ASSERT_EQ(aside.size(), 1u);
  ::chmod(dir.Path(aside[0]).c_str(), 0600);
  EXPECT_EQ(dir.Read(aside[0]), kGood);
}

TEST(FilePrefStore, AFifoInPlaceOfTheFileIsRefusedWithoutWaiting) {
  TempFolder dir;
  ASSERT_EQ(::mkfifo(dir.Path("prefs.json").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(dir.Path("prefs.json.bak").c_str(), 0600), 0);
  // A store that blocks on the FIFO is ended by the alarm and fails the check.
  const int rc = InChild([&] {
    ::alarm(20);
    PrefsLog log;
    FilePrefStore s(dir.dir());
    if (s.loadedFrom() != FilePrefStore::Source::Empty) return 10;
    if (log.lines.size() != 1 || log.lines[0].find("a FIFO, not a regular file") == std::string::npos) return 11;
    s.SetString("_playerSave", "saved");
    return s.writeFailing() ? 12 : 0;
  });
  EXPECT_EQ(rc, 0);
  ASSERT_TRUE(std::filesystem::is_regular_file(dir.Path("prefs.json")));
  EXPECT_EQ(dir.Read("prefs.json"), R"({
 "_playerSave": "saved"
}
)");
  for (const char* prefix : {"prefs.json.refused-", "prefs.json.bak.refused-"}) {
    const auto aside = dir.Names(prefix);
    ASSERT_EQ(aside.size(), 1u) << prefix;
    EXPECT_TRUE(std::filesystem::is_fifo(dir.Path(aside[0])));
  }
}

TEST(FilePrefStore, OnlyTheNewestFewRefusedFilesAreKept) {
  TempFolder dir;
  PrefsLog log;
  std::string last;
  for (size_t i = 0; i < FilePrefStore::kKeptRefused + 3; ++i) {
    last = "{\"_playerSave\": \"" + std::to_string(i);  // truncated, each different
    dir.Write("prefs.json", last);
    FilePrefStore s(dir.dir());
  }
  const auto aside = dir.Names("prefs.json.refused-");
  ASSERT_EQ(aside.size(), FilePrefStore::kKeptRefused);
  EXPECT_EQ(dir.Read(aside.back()), last);
  EXPECT_EQ(dir.Read(aside.front()), "{\"_playerSave\": \"3");
}

// A link planted where the temporary file goes is never followed: its target keeps its bytes.
TEST(FilePrefStore, APlantedLinkNeverRedirectsAWrite) {
  TempFolder dir;
  TempFolder elsewhere;
  elsewhere.Write("target", "precious");
  dir.Write("prefs.json", kGood);
  for (const std::string& name : {std::string("prefs.json.tmp"), "prefs.json.tmp." + std::to_string(::getpid()) + ".0",
                                  "prefs.json.tmp." + std::to_string(::getpid()) + ".1", std::string("prefs.json.bak.tmp")})
    ASSERT_EQ(::symlink(elsewhere.Path("target").c_str(), dir.Path(name).c_str()), 0) << name;
  PrefsLog log;
  {
    FilePrefStore s(dir.dir());
    s.SetString("_playerSave", "one");
    s.SetString("_playerSave", "two");
    EXPECT_FALSE(s.writeFailing());
  }
  EXPECT_EQ(elsewhere.Read("target"), "precious");
  EXPECT_FALSE(std::filesystem::is_symlink(dir.Path("prefs.json")));
  EXPECT_FALSE(std::filesystem::is_symlink(dir.Path("prefs.json.bak")));
  FilePrefStore again(dir.dir());
  EXPECT_EQ(again.GetString("_playerSave"), "two");
}
