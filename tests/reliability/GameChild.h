// The game binary as a child process: its environment and limits set before it starts, its standard
// output and error read as it runs, killed or asked to quit by signal.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class GameChild {
 public:
  // `prepare` runs in the child before the game starts (environment, limits, user).
  void Start(const std::vector<std::string>& args, const std::function<void()>& prepare = {}) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], 1);
      ::dup2(fds[1], 2);
      if (prepare) prepare();
      std::vector<char*> argv;
      static char name[] = "game";
      argv.push_back(name);
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(GAME_BINARY_PATH, argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~GameChild() {
    if (pid_ > 0) Kill();
    if (out_ >= 0) ::close(out_);
  }

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  const std::string& printed() const { return printed_; }

  // Reads what the game prints until `text` appears; false at the deadline or when the game closed
  // its output.
  bool WaitFor(const std::string& text, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (printed_.find(text) == std::string::npos) {
      const auto left = std::chrono::duration<double, std::milli>(end - std::chrono::steady_clock::now()).count();
      if (left <= 0 || !ReadSome(static_cast<int>(left))) return false;
    }
    return true;
  }
  // Reads to the end of its output (it exited) or the deadline, then reaps it: the exit code, or 128 +
  // the signal that ended it; -1 when it had to be killed at the deadline.
  int WaitExit(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
      const auto left = std::chrono::duration<double, std::milli>(end - std::chrono::steady_clock::now()).count();
      if (left <= 0) {
        Kill();
        return -1;
      }
      if (!ReadSome(static_cast<int>(left))) break;
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  }
  // SIGKILL and reap; true when the kill is what ended it (false: it had already exited).
  bool Kill() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
  void Signal(int sig) { ::kill(pid_, sig); }

 private:
  // False once the output is closed (or the wait timed out with nothing to read and the deadline hit).
  bool ReadSome(int timeoutMs) {
    pollfd p{out_, POLLIN, 0};
    const int r = ::poll(&p, 1, timeoutMs);
    if (r < 0) return errno == EINTR;
    if (r == 0) return true;
    char buf[4096];
    const ssize_t n = ::read(out_, buf, sizeof buf);
    if (n <= 0) return false;
    printed_.append(buf, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::string printed_;
};
