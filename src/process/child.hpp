#pragma once
// A child process we started: its pipes, its exit status, and the guarantee that it never outlives
// its handle as a zombie or survives us as an orphan.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "types/result.hpp"
#include "utils/unique_fd.hpp"

namespace tol_vane_desktop_lib::process {

struct Command {
  std::string program;  // a path, or a bare name looked up in PATH (before forking)
  std::vector<std::string> args;
  std::optional<std::filesystem::path> working_dir;
  std::vector<std::pair<std::string, std::string>> env;  // set on top of the inherited environment
};

struct ExitStatus {
  std::optional<int> code;  // exit code of a normal exit; empty when a signal ended it
  int signal = 0;

  bool operator==(const ExitStatus&) const = default;
};

// Not safe for use from two threads at once: the owner serialises access (a lock around it).
class Child {
 public:
  // stdin inherited, stdout and stderr piped (close-on-exec on our ends), PR_SET_PDEATHSIG(SIGKILL)
  // set in the child (with the getppid() race check), signal mask and dispositions reset to default.
  // Error: the system's error text (strerror of the exec/fork errno, reported back through a
  // close-on-exec pipe), e.g. "No such file or directory".
  //
  // Linux delivers the death signal when the *thread* that forked ends, not the process: spawn from
  // a thread that lives as long as the child should (the run time's workers or blocking pool).
  static Result<Child> spawn(const Command& command);

  Child(Child&& other) noexcept;
  Child& operator=(Child&& other) noexcept;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // A child not yet reaped is sent SIGKILL and reaped on a background thread: never a zombie,
  // never an orphan.
  ~Child();

  int pid() const { return pid_; }
  utils::UniqueFd take_stdout() { return std::move(stdout_); }
  utils::UniqueFd take_stderr() { return std::move(stderr_); }

  // Non-blocking; reaps once ended. Empty while the child still runs.
  Result<std::optional<ExitStatus>> try_wait();
  // SIGKILL, failures ignored, no-op once reaped (the pid may belong to someone else by then).
  void kill();
  // Blocking.
  ExitStatus wait();

 private:
  Child(pid_t pid, utils::UniqueFd out, utils::UniqueFd err);
  void abandon();

  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
  bool reaped_ = false;  // also when someone else reaped it: the pid is no longer ours
  utils::UniqueFd stdout_;
  utils::UniqueFd stderr_;
};

}  // namespace tol_vane_desktop_lib::process
