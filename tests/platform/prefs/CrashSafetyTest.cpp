// A writer killed with SIGKILL at random moments leaves the store holding the old or the new value.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <thread>

#include "PrefsTestSupport.h"
#include "platform/prefs/FilePrefStore.h"

namespace {
// Values large enough to span several pages, each recognisable as a whole: a torn or mixed write shows.
std::string ValueFor(long n) {
  std::string v = std::to_string(n) + ":";
  for (int i = 0; i < 6000; ++i) v += static_cast<char>('a' + (n * 7 + i) % 26);
  return v;
}

long Parse(const std::string& v) {
  const size_t colon = v.find(':');
  if (colon == std::string::npos) return -1;
  const long n = std::strtol(v.c_str(), nullptr, 10);
  return v == ValueFor(n) ? n : -1;
}

[[noreturn]] void Writer(const std::string& folder, int announce) {
  Log::SetQuiet(true);
  FilePrefStore s(folder);
  long n = Parse(s.GetString("counter"));
  if (n < 0) ::_exit(3);
  const long ready = -1;
  if (::write(announce, &ready, sizeof ready) != sizeof ready) ::_exit(4);
  // Bounded, so a child whose parent died stops by itself.
  for (int i = 0; i < 100000; ++i) {
    ++n;
    // Announced before the write starts: the store may then hold n (written) or n - 1 (not yet).
    if (::write(announce, &n, sizeof n) != sizeof n) ::_exit(4);
    s.SetString("counter", ValueFor(n));
  }
  ::_exit(0);
}
}  // namespace

TEST(FilePrefStoreCrash, KilledWritersLeaveTheOldOrTheNewValue) {
  TempFolder dir;
  {
    PrefsLog quiet;
    FilePrefStore s(dir.dir());
    s.SetString("other", "untouched");
    s.SetString("counter", ValueFor(0));
  }
  std::mt19937 rng(20261223);
  // Delays from microseconds to a few milliseconds, spread evenly in log scale, so kills land in the
  // start-up read, inside the write / flush / rename sequence, and between writes.
  std::uniform_real_distribution<double> logDelay(std::log(5.0), std::log(4000.0));
  long stored = 0;
  int kills = 0, landedBeforeTheWriteWasDone = 0, landedAfter = 0, nothingAnnounced = 0;
  for (int round = 0; round < 220; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      Writer(dir.dir(), fds[1]);
    }
    ::close(fds[1]);
    // Most rounds kill during the writes; every fifth may kill during start-up too.
    long n = 0;
    if (round % 5 != 0) {
      ASSERT_EQ(::read(fds[0], &n, sizeof n), static_cast<ssize_t>(sizeof n));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(std::exp(logDelay(rng)))));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended by itself, status " << status;
    ++kills;
    long last = -1;
    while (::read(fds[0], &n, sizeof n) == sizeof n)
      if (n >= 0) last = n;
    ::close(fds[0]);

    PrefsLog log;
    FilePrefStore check(dir.dir());
    // The file is whole after every kill: no fall-back to the backup was needed.
    ASSERT_EQ(check.loadedFrom(), FilePrefStore::Source::File) << "round " << round;
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    ASSERT_EQ(check.GetString("other"), "untouched") << "round " << round;
    const long got = Parse(check.GetString("counter"));
    if (last < 0) {
      ASSERT_EQ(got, stored) << "round " << round << ": killed before any write, yet the value changed";
      ++nothingAnnounced;
    } else {
      ASSERT_TRUE(got == last || got == last - 1)
          << "round " << round << ": holds " << got << " after the write of " << last << " began";
      (got == last ? landedAfter : landedBeforeTheWriteWasDone)++;
    }
    stored = got;
  }
  EXPECT_GE(kills, 200);
  std::printf("kills %d: %d before the announced write was done, %d after it, %d before any write; last value %ld\n",
              kills, landedBeforeTheWriteWasDone, landedAfter, nothingAnnounced, stored);
}
