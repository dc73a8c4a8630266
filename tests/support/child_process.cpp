/*
 * Starts a child with its standard output on a pipe and turns the bytes that arrive into whole
 * lines under time limits. Both public reading calls go through `read_some`, the one place that
 * fills `lines_`; it sets `out_fd_` to -1 once the pipe ends, and the loops stop on that.
 * `wait_exit` reads nothing, so a child that writes more than the pipe holds must be read to the
 * end first. After `reaped_` is set the pid may belong to another process, so nothing signals it
 * any more.
 */
#include "child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

extern char** environ;

namespace tolvane_test {
namespace {

std::vector<std::string> merged_environment(const std::map<std::string, std::optional<std::string>>& changes) {
  std::map<std::string, std::string> values;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    auto eq = text.find('=');
    // Splits at the first '=', so "A=b=c" becomes name A with value "b=c"; an entry without '=' is
    // dropped.
    if (eq != std::string::npos) values[text.substr(0, eq)] = text.substr(eq + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value) {
      values[name] = *value;
    } else {
      values.erase(name);
    }
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : values) out.push_back(name + "=" + value);
  return out;
}

// The result points into the strings of `texts`, which must stay alive and unchanged while it is
// used. The closing null marks the end of the list for `posix_spawn`.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& text : texts) out.push_back(text.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> argv,
                           std::map<std::string, std::optional<std::string>> env) {
  int fds[2];
  // Close-on-exec keeps both original ends out of the child; the copy made by dup2 does not
  // inherit the flag.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  auto environment = merged_environment(env);
  auto args = pointers(argv);
  auto envp = pointers(environment);
  // Returns the error number itself instead of setting errno. The first argument is taken as a
  // path, with no search through PATH.
  const int code = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While this process held a write end, the pipe would never report its end.
  close(fds[1]);
  if (code != 0) {
    close(fds[0]);
    throw std::runtime_error(std::string("spawn failed: ") + std::strerror(code));
  }
  out_fd_ = fds[0];
}

ChildProcess::~ChildProcess() {
  if (!reaped_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_fd_ >= 0) close(out_fd_);
}

bool ChildProcess::read_some(std::chrono::milliseconds limit) {
  if (out_fd_ < 0) return false;
  pollfd p{out_fd_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(limit.count())) <= 0) return false;
  char buffer[4096];
  const ssize_t got = read(out_fd_, buffer, sizeof buffer);
  if (got <= 0) {
    close(out_fd_);
    out_fd_ = -1;
    // A last line without a newline is still delivered.
    if (!partial_.empty()) lines_.push_back(std::exchange(partial_, {}));
    return false;
  }
  partial_.append(buffer, static_cast<std::size_t>(got));
  // With "ab" held over, reading "c\nde\nf" adds the lines "abc" and "de" and keeps "f".
  for (auto nl = partial_.find('\n'); nl != std::string::npos; nl = partial_.find('\n')) {
    lines_.push_back(partial_.substr(0, nl));
    partial_.erase(0, nl + 1);
  }
  return true;
}

bool ChildProcess::wait_for_line(const std::string& needle, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Starts at zero, so lines read before this call count too, then moves on so that no line is
  // searched twice.
  std::size_t checked = 0;
  for (;;) {
    for (; checked < lines_.size(); ++checked) {
      if (lines_[checked].find(needle) != std::string::npos) return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || out_fd_ < 0) return false;
    read_some(left);
  }
}

void ChildProcess::read_until_eof(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (out_fd_ >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    read_some(left);
  }
}

void ChildProcess::signal(int signo) {
  if (!reaped_) kill(pid_, signo);
}

std::optional<int> ChildProcess::wait_exit(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!reaped_) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      reaped_ = true;
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      return std::nullopt;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The exit code is handed out once; a later call ends up here.
  return std::nullopt;
}

std::string ChildProcess::output() const {
  std::string all;
  for (const auto& line : lines_) all += line + "\n";
  return all;
}

}  // namespace tolvane_test
