#include "app/interrupt.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "app/cleanup.hpp"
#include "framework/runtime.hpp"

namespace tol_vane_desktop_lib {
namespace {

int g_wake_write_fd = -1;

extern "C" void on_sigint(int) {
  const int saved = errno;
  const char byte = 1;
  (void)!write(g_wake_write_fd, &byte, 1);
  errno = saved;
}

}  // namespace

Result<void> install_interrupt_handler(std::shared_ptr<std::atomic<bool>> interrupted) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return err(std::strerror(errno));
  // A full pipe must never block the handler; one pending byte is enough to wake the thread.
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  g_wake_write_fd = fds[1];

  struct sigaction action {};
  action.sa_handler = on_sigint;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (sigaction(SIGINT, &action, nullptr) != 0) return err(std::strerror(errno));

  try {
    std::thread(handle_interrupt_signal, fds[0], std::move(interrupted)).detach();
  } catch (const std::exception& e) {
    return err(e.what());
  }
  return {};
}

void handle_interrupt_signal(int wake_fd, std::shared_ptr<std::atomic<bool>> interrupted) {
  for (;;) {
    char byte = 0;
    const ssize_t got = read(wake_fd, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // The pipe cannot fail while the process lives; never spin if it somehow does.
      pause();
      continue;
    }
    if (interrupted->exchange(true)) continue;
    break;
  }

  std::printf("[Cleanup] Received termination signal, cleaning up...\n");
  std::fflush(stdout);
  // Never destroyed: a stop abandoned at the time limit may still hold one of its threads.
  auto* cleanup_runtime = new Runtime();
  cleanup_runtime->block_on(cleanup_all_services());
  std::printf("[Cleanup] Cleanup completed\n");
  std::fflush(stdout);
  std::fflush(stderr);
  // Other threads may still be running; end the process without running static destructors.
  _exit(0);
}

}  // namespace tol_vane_desktop_lib
