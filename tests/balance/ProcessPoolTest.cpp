// Child processes a bounded number at a time: exit codes, output files, time limits, skipped and stopped jobs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../tools/balance/ProcessPool.h"

namespace {

// The process id in the name keeps test programs running side by side apart. Emptying the folder
// first means that a file found in it later was written by this run.
std::string Dir(const char* name) {
  const std::string d = std::string(::testing::TempDir()) + "balance_pool_" + std::to_string(getpid()) + "_" + name;
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}

// A file that is missing or cannot be opened reads as an empty string, not as an error, so callers
// check for empty themselves.
std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The output files are named after the job, so names must differ within one folder.
ProcessJob Shell(const std::string& dir, const std::string& name, const std::string& script) {
  ProcessJob j;
  j.argv = {"/bin/sh", "-c", script};
  j.stdoutPath = dir + "/" + name + ".out";
  j.stderrPath = dir + "/" + name + ".err";
  return j;
}

TEST(ProcessPool, EveryJobEndsOnceWithItsExitAndItsOutputInFiles) {
  const std::string d = Dir("exits");
  std::vector<ProcessJob> jobs = {
      Shell(d, "a", "echo out; echo err >&2; exit 3"),
      Shell(d, "b", "read x; echo \"stdin [$x]\""),  // reads nothing: no terminal to wait for
      Shell(d, "c", "kill -SEGV $$"),
      Shell(d, "d", "exit 0"),
  };
  // A prepare step that returns false must keep its job from starting, and its text must arrive
  // unchanged as the startError.
  jobs[3].prepare = [](std::string& why) {
    why = "no profile";
    return false;
  };
  ProcessJob missing;
  missing.argv = {d + "/no-such-program"};
  missing.stdoutPath = d + "/e.out";
  missing.stderrPath = d + "/e.err";
  jobs.push_back(missing);

  std::vector<int> calls(jobs.size(), 0);
  std::vector<RunExit> exits(jobs.size());
  // The result tells whether the pool ran to the end of the list, not whether the jobs did well:
  // here it is true despite an exit code 3, a crash and two jobs that never started.
  const bool all = RunProcesses(jobs, 2, 30.0, [&](size_t i, const RunExit& e) {
    ++calls[i];
    exits[i] = e;
    return true;
  });
  EXPECT_TRUE(all);
  // Comparing the whole vector catches a job never reported as well as one reported twice.
  EXPECT_EQ(calls, std::vector<int>(jobs.size(), 1));
  EXPECT_EQ(exits[0].exitCode, 3);
  EXPECT_EQ(Read(d + "/a.out"), "out\n");
  EXPECT_EQ(Read(d + "/a.err"), "err\n");
  EXPECT_EQ(exits[1].exitCode, 0);
  EXPECT_EQ(Read(d + "/b.out"), "stdin []\n");
  EXPECT_EQ(exits[2].signal, SIGSEGV);
  EXPECT_FALSE(exits[2].timedOut);
  EXPECT_EQ(exits[3].startError, "no profile");
  EXPECT_FALSE(exits[4].startError.empty());
  EXPECT_NE(exits[4].startError.find("no-such-program"), std::string::npos) << exits[4].startError;
}

TEST(ProcessPool, AJobPastItsTimeLimitIsKilledWithWhatItStarted) {
  const std::string d = Dir("timeout");
  // The shell waits on a child of its own: both must go, or the pool would wait for the sleep.
  const std::vector<ProcessJob> jobs = {Shell(d, "slow", "sleep 30 & echo $! > " + d + "/child; wait"),
                                        Shell(d, "quick", "exit 0")};
  std::vector<RunExit> exits(jobs.size());
  const auto start = std::chrono::steady_clock::now();
  // Both jobs get the same 0.3 s; the quick one shows that the limit of one job leaves its
  // neighbour alone.
  RunProcesses(jobs, 2, 0.3, [&](size_t i, const RunExit& e) {
    exits[i] = e;
    return true;
  });
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Below the 30 s of the sleep, with ample room for a slow machine.
  EXPECT_LT(secs, 20.0);
  EXPECT_TRUE(exits[0].timedOut);
  EXPECT_EQ(exits[0].signal, SIGKILL);
  EXPECT_FALSE(exits[1].timedOut);
  EXPECT_EQ(exits[1].exitCode, 0);
  // The grandchild got the same signal (a zombie until its new parent reaps it, never still sleeping).
  const std::string child = Read(d + "/child");
  // std::stoi throws on an empty string, so the test stops here if the shell never wrote its
  // child's id.
  ASSERT_FALSE(child.empty());
  // The state letter follows the command name in parentheses, as in "57 (sleep) Z". An empty read
  // means the process is already gone.
  const std::string stat = Read("/proc/" + std::to_string(std::stoi(child)) + "/stat");
  if (!stat.empty()) EXPECT_NE(stat.find(") Z"), std::string::npos) << stat;
}

TEST(ProcessPool, NeverMoreJobsAtOnceThanAllowed) {
  const std::string d = Dir("bound");
  const std::string log = d + "/log";
  std::vector<ProcessJob> jobs;
  for (int i = 0; i < 6; ++i)
    jobs.push_back(Shell(d, "j" + std::to_string(i), "echo s >> " + log + "; sleep 0.1; echo e >> " + log));
  RunProcesses(jobs, 2, 30.0, [](size_t, const RunExit&) { return true; });
  // Appends are ordered: the start and end marks replay how many ran at once.
  std::istringstream in(Read(log));
  std::string mark;
  int now = 0, most = 0, ends = 0;
  while (in >> mark) {
    // For example s s e s e e gives 1 2 1 2 1 0, so most ends at 2.
    now += mark == "s" ? 1 : -1;
    ends += mark == "e";
    most = std::max(most, now);
  }
  // Without this the bound would also hold if no job had run.
  EXPECT_EQ(ends, 6);
  EXPECT_LE(most, 2);
}

TEST(ProcessPool, ADoneHandlerThatSaysStopStartsNoFurtherJob) {
  const std::string d = Dir("stop");
  std::vector<ProcessJob> jobs;
  for (int i = 0; i < 5; ++i) jobs.push_back(Shell(d, "j" + std::to_string(i), "exit 1"));
  int done = 0;
  // The first call returns 1 < 2, go on; the second 2 < 2, stop. With a single slot no third job
  // can already be running by then.
  const bool all = RunProcesses(jobs, 1, 30.0, [&](size_t, const RunExit&) { return ++done < 2; });
  EXPECT_FALSE(all);
  EXPECT_EQ(done, 2);
  EXPECT_FALSE(std::filesystem::exists(d + "/j2.out"));
}

}  // namespace
