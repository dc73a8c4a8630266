#pragma once
// Starts a program for a test, reads its standard output line by line with time limits, signals
// it and collects its exit status. The child is killed if the test ends first.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvane_test {

class ChildProcess {
 public:
  // `env` entries are added to (or, with an empty optional, removed from) this process's environment.
  ChildProcess(std::vector<std::string> argv,
               std::map<std::string, std::optional<std::string>> env = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }

  // Reads until a line containing `needle` arrives; every line read is kept in `lines()`.
  bool wait_for_line(const std::string& needle, std::chrono::milliseconds limit);
  // Reads everything until the child closes its output or the time runs out.
  void read_until_eof(std::chrono::milliseconds limit);

  void signal(int signo);
  // The exit code, or none when the child did not exit normally in time.
  std::optional<int> wait_exit(std::chrono::milliseconds limit);

  const std::vector<std::string>& lines() const { return lines_; }
  std::string output() const;

 private:
  bool read_some(std::chrono::milliseconds limit);

  pid_t pid_ = -1;
  int out_fd_ = -1;
  bool reaped_ = false;
  std::string partial_;
  std::vector<std::string> lines_;
};

}  // namespace tolvane_test
