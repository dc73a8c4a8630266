#include "process/child.hpp"

#include <fcntl.h>
#include <signal.h>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

extern char** environ;

namespace tol_vane_desktop_lib::process {
namespace {

std::string system_text(int error) { return std::generic_category().message(error); }

bool is_executable_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// execvp would search after the fork, where nothing may allocate; the search happens here instead.
Result<std::string> resolve_program(const std::string& program) {
  if (program.empty()) return err(system_text(ENOENT));
  if (program.find('/') != std::string::npos) return program;
  const char* path_env = std::getenv("PATH");
  const std::string search = path_env != nullptr ? path_env : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= search.size()) {
    std::size_t end = search.find(':', start);
    if (end == std::string::npos) end = search.size();
    std::string dir = search.substr(start, end - start);
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + program;
    if (is_executable_file(candidate)) return candidate;
    start = end + 1;
  }
  return err(system_text(ENOENT));
}

std::vector<std::string> merged_environment(const Command& command) {
  std::vector<std::string> merged;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view item(*entry);
    bool replaced = false;
    for (const auto& [name, value] : command.env) {
      if (item.size() > name.size() && item.substr(0, name.size()) == name && item[name.size()] == '=') {
        replaced = true;
        break;
      }
    }
    if (!replaced) merged.emplace_back(item);
  }
  for (const auto& [name, value] : command.env) merged.push_back(name + "=" + value);
  return merged;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  out.reserve(texts.size() + 1);
  for (auto& text : texts) out.push_back(text.data());
  out.push_back(nullptr);
  return out;
}

// Our pipe ends must not sit on 0, 1 or 2 (when this process runs with one of them closed), or
// the child's dup2 onto those numbers would clobber one end with another.
Result<utils::UniqueFd> above_standard(int fd) {
  utils::UniqueFd owned(fd);
  if (fd > 2) return owned;
  int lifted = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (lifted < 0) return err(system_text(errno));
  return utils::UniqueFd(lifted);
}

struct Pipe {
  utils::UniqueFd read;
  utils::UniqueFd write;
};

Result<Pipe> make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return err(system_text(errno));
  auto read = above_standard(fds[0]);
  auto write = above_standard(fds[1]);
  if (!read) return err(read.error());
  if (!write) return err(write.error());
  return Pipe{std::move(*read), std::move(*write)};
}

// Marks every descriptor from `lowest` up as closed by exec. Libraries open some without the flag
// (libcurl's sockets among them); a child holding such a socket keeps a connection open after we
// closed it, so the server never sees a cancelled request end. Async-signal-safe.
void close_on_exec_from(int lowest) {
  if (::close_range(static_cast<unsigned>(lowest), ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  // Kernels before 5.11 lack the flag: mark them one by one, as far as the descriptor limit.
  struct rlimit limit {};
  const rlim_t highest = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                             ? limit.rlim_cur
                             : 65536;
  for (rlim_t fd = static_cast<rlim_t>(lowest); fd < highest; ++fd) {
    const int flags = ::fcntl(static_cast<int>(fd), F_GETFD);
    if (flags >= 0) ::fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC);
  }
}

[[noreturn]] void fail_in_child(int report_fd) {
  int error = errno;
  ssize_t ignored = ::write(report_fd, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}

// Runs between fork and exec: only async-signal-safe calls.
[[noreturn]] void become_child(pid_t parent, const Pipe& out, const Pipe& err_pipe, int report_fd,
                               const char* program, char* const* argv, char* const* envp,
                               const char* working_dir) {
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigemptyset(&default_action.sa_mask);
  // SIGKILL, SIGSTOP and the C library's own signals refuse; that is harmless.
  for (int signo = 1; signo < NSIG; ++signo) ::sigaction(signo, &default_action, nullptr);

  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail_in_child(report_fd);
  // The parent may have died before the prctl took effect; the signal would then never come.
  if (::getppid() != parent) ::_exit(127);

  if (::dup2(out.write.get(), STDOUT_FILENO) < 0) fail_in_child(report_fd);
  if (::dup2(err_pipe.write.get(), STDERR_FILENO) < 0) fail_in_child(report_fd);
  close_on_exec_from(3);
  if (working_dir != nullptr && ::chdir(working_dir) != 0) fail_in_child(report_fd);
  ::execve(program, argv, envp);
  fail_in_child(report_fd);
}

ExitStatus exit_status_from_wait(int wait_status) {
  if (WIFEXITED(wait_status)) return ExitStatus{WEXITSTATUS(wait_status), 0};
  if (WIFSIGNALED(wait_status)) return ExitStatus{std::nullopt, WTERMSIG(wait_status)};
  return ExitStatus{};
}

}  // namespace

Result<Child> Child::spawn(const Command& command) {
  auto program = resolve_program(command.program);
  if (!program) return err(program.error());

  std::vector<std::string> argv_texts;
  argv_texts.reserve(command.args.size() + 1);
  argv_texts.push_back(command.program);
  argv_texts.insert(argv_texts.end(), command.args.begin(), command.args.end());
  auto argv = pointers(argv_texts);
  auto env_texts = merged_environment(command);
  auto envp = pointers(env_texts);
  const std::string working_dir = command.working_dir ? command.working_dir->string() : std::string();

  auto out = make_pipe();
  if (!out) return err(out.error());
  auto err_pipe = make_pipe();
  if (!err_pipe) return err(err_pipe.error());
  auto report = make_pipe();
  if (!report) return err(report.error());

  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return err(system_text(errno));
  if (pid == 0) {
    become_child(parent, *out, *err_pipe, report->write.get(), program->c_str(), argv.data(),
                 envp.data(), command.working_dir ? working_dir.c_str() : nullptr);
  }

  out->write.reset();
  err_pipe->write.reset();
  report->write.reset();
  int child_error = 0;
  ssize_t got;
  do {
    got = ::read(report->read.get(), &child_error, sizeof child_error);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof child_error)) {
    int ignored;
    while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
    }
    return err(system_text(child_error));
  }
  return Child(pid, std::move(out->read), std::move(err_pipe->read));
}

Child::Child(pid_t pid, utils::UniqueFd out, utils::UniqueFd err)
    : pid_(pid), stdout_(std::move(out)), stderr_(std::move(err)) {}

Child::Child(Child&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      status_(std::exchange(other.status_, std::nullopt)),
      reaped_(std::exchange(other.reaped_, true)),
      stdout_(std::move(other.stdout_)),
      stderr_(std::move(other.stderr_)) {}

Child& Child::operator=(Child&& other) noexcept {
  if (this != &other) {
    abandon();
    pid_ = std::exchange(other.pid_, -1);
    status_ = std::exchange(other.status_, std::nullopt);
    reaped_ = std::exchange(other.reaped_, true);
    stdout_ = std::move(other.stdout_);
    stderr_ = std::move(other.stderr_);
  }
  return *this;
}

Child::~Child() { abandon(); }

void Child::abandon() {
  if (pid_ <= 0 || reaped_) return;
  const pid_t pid = pid_;
  reaped_ = true;
  ::kill(pid, SIGKILL);
  auto reap = [pid] {
    int ignored;
    while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
    }
  };
  try {
    std::thread(reap).detach();
  } catch (const std::system_error&) {
    reap();  // no thread to spare: the killed child ends at once, so waiting here is short
  }
}

Result<std::optional<ExitStatus>> Child::try_wait() {
  if (status_) return status_;
  if (reaped_) return err(system_text(ECHILD));
  int wait_status = 0;
  pid_t got;
  do {
    got = ::waitpid(pid_, &wait_status, WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return std::optional<ExitStatus>();
  if (got < 0) {
    const int error = errno;
    // Someone else reaped it: the pid is no longer ours to signal.
    if (error == ECHILD) reaped_ = true;
    return err(system_text(error));
  }
  reaped_ = true;
  status_ = exit_status_from_wait(wait_status);
  return status_;
}

void Child::kill() {
  if (pid_ > 0 && !reaped_) ::kill(pid_, SIGKILL);
}

ExitStatus Child::wait() {
  if (status_) return *status_;
  if (reaped_) return ExitStatus{};
  int wait_status = 0;
  pid_t got;
  do {
    got = ::waitpid(pid_, &wait_status, 0);
  } while (got < 0 && errno == EINTR);
  reaped_ = true;
  if (got < 0) return ExitStatus{};
  status_ = exit_status_from_wait(wait_status);
  return *status_;
}

}  // namespace tol_vane_desktop_lib::process
