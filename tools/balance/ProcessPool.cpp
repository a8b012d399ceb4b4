// Spawning, watching and reaping the balance runs.
#include "ProcessPool.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Keeps up to maxParallel children running, polls them without blocking, kills overdue ones and
// hands each result to onDone. RunProcesses owns the loop and the list of live children, Spawn
// turns one job into a pid, and the signal handler only sets a flag that the loop reads. That flag
// and the signal handlers belong to the whole process, so two calls must not overlap.
extern char** environ;

namespace {
volatile std::sig_atomic_t interrupted = 0;
void OnInterrupt(int) { interrupted = 1; }

struct Running {
  size_t index;
  pid_t pid;
  std::chrono::steady_clock::time_point start;
  bool killed = false;
};

// The child leads its own process group, so a timeout also ends anything it started. The group is only
// signalled while the child is unreaped: its id cannot have been handed to another process then.
pid_t Spawn(const ProcessJob& job, std::string& why) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, job.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, job.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child's group id its own pid, which is why kill(-pid) works below. A Ctrl-C
  // at the terminal therefore doesn't reach the children; the loop has to kill them.
  posix_spawnattr_setpgroup(&attr, 0);
  std::vector<char*> argv;
  // The pointers borrow from job.argv, which must stay unchanged until posix_spawn returns.
  for (const std::string& a : job.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn returns the error number itself, and takes argv[0] as a path without searching
  // PATH.
  const int err = posix_spawn(&pid, argv[0], &files, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&files);
  if (err != 0) {
    why = std::string(job.argv[0]) + ": " + std::strerror(err);
    return -1;
  }
  return pid;
}
}  // namespace

bool RunProcesses(const std::vector<ProcessJob>& jobs, int maxParallel, double timeoutSeconds,
                  const std::function<bool(size_t, const RunExit&)>& onDone) {
  interrupted = 0;
  struct sigaction sa {}, oldInt {}, oldTerm {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, &oldInt);
  sigaction(SIGTERM, &sa, &oldTerm);

  if (maxParallel < 1) maxParallel = 1;
  const auto limit = std::chrono::duration<double>(timeoutSeconds);
  std::vector<Running> running;
  size_t next = 0;
  bool stopped = false;
  auto done = [&](size_t i, const RunExit& e) {
    if (!onDone(i, e)) stopped = true;
  };
  while ((next < jobs.size() && !stopped) || !running.empty()) {
    if (interrupted) {
      for (Running& r : running)
        if (!r.killed) {
          kill(-r.pid, SIGKILL);
          r.killed = true;
        }
    }
    while (!interrupted && !stopped && next < jobs.size() && static_cast<int>(running.size()) < maxParallel) {
      const size_t i = next++;
      RunExit exit;
      if (jobs[i].prepare && !jobs[i].prepare(exit.startError)) {
        if (exit.startError.empty()) exit.startError = "preparing the run failed";
        done(i, exit);
        continue;
      }
      const pid_t pid = Spawn(jobs[i], exit.startError);
      if (pid < 0) {
        done(i, exit);
        continue;
      }
      running.push_back({i, pid, std::chrono::steady_clock::now()});
    }
    // Nothing runs and nothing more may start. After an interrupt jobs can still be left, so the
    // loop condition alone would spin forever.
    if (running.empty()) break;

    bool reaped = false;
    for (size_t k = 0; k < running.size();) {
      int status = 0;
      const pid_t got = waitpid(running[k].pid, &status, WNOHANG);
      if (got == running[k].pid) {
        RunExit exit;
        // A job killed for time but reaped after an interrupt counts as interrupted, not as timed
        // out.
        exit.timedOut = running[k].killed && !interrupted;
        if (WIFEXITED(status)) exit.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) exit.signal = WTERMSIG(status);
        exit.interrupted = interrupted && running[k].killed;
        const size_t index = running[k].index;
        // The next entry moves into slot k, so k is not advanced.
        running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
        done(index, exit);
        reaped = true;
        continue;
      }
      if (!running[k].killed && std::chrono::steady_clock::now() - running[k].start > limit) {
        kill(-running[k].pid, SIGKILL);
        running[k].killed = true;
      }
      ++k;
    }
    // Skipped after a reap, so a freed slot is refilled at once.
    if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  // Jobs that failed to start or timed out count as handled here; their exits tell them apart.
  return !interrupted && !stopped && next == jobs.size();
}
