#include "services/desktop/detached_spawn.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace tol_vane_desktop_lib::services {
namespace {

// Owns the attribute and file-action objects of one spawn.
struct SpawnSetup {
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  SpawnSetup() {
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

Result<void> spawn_detached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv.front().empty()) return err("no program to start");

  SpawnSetup setup;
  // A signal mask and ignored signals survive exec; whatever the calling thread has blocked or
  // ignored must not pass to the handler. Its own session keeps a Ctrl-C in our terminal from
  // reaching the user's browser.
  sigset_t none;
  sigemptyset(&none);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigmask(&setup.attr, &none);
  posix_spawnattr_setsigdefault(&setup.attr, &all);
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Nothing of ours beyond the standard three: a handler holding one of our sockets (libcurl opens
  // them without close-on-exec) would keep its connection open after we closed it.
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  pid_t pid = -1;
  const int code = posix_spawnp(&pid, args[0], &setup.actions, &setup.attr, args.data(), environ);
  if (code != 0) return err("cannot start " + argv.front() + ": " + std::strerror(code));

  std::thread([pid] {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return {};
}

}  // namespace tol_vane_desktop_lib::services
