// Runs child processes a bounded number at a time, each with its output in files and a wall-clock limit.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "RunOutcome.h"

struct ProcessJob {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::string stdoutPath, stderrPath;
  // Called just before the job starts (a run's data folder is made then, not all at once up front);
  // false skips the job with the message as its start error.
  std::function<bool(std::string& why)> prepare;
};

// Every started job ends with onDone(index, exit), called on this thread in the order the jobs finish;
// onDone returning false starts no further job (the running ones still finish). A job still running
// after timeoutSeconds is killed with its whole process group. An interrupt of this process (Ctrl-C)
// kills the running jobs and skips the rest. True when every job ran.
bool RunProcesses(const std::vector<ProcessJob>& jobs, int maxParallel, double timeoutSeconds,
                  const std::function<bool(size_t, const RunExit&)>& onDone);
