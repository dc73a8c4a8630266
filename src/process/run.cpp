/*
 * Starts a tool through Child, then a poll loop moves whatever either pipe holds into its string
 * until both pipes have closed, and only then waits for the exit status.
 */
#include "process/run.hpp"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace tol_vane_desktop_lib::process {

Result<Captured> run_capture(const Command& command) {
  auto child = Child::spawn(command);
  if (!child) return err(child.error());
  Captured captured;
  std::array<utils::UniqueFd, 2> fds{child->take_stdout(), child->take_stderr()};
  std::array<std::string*, 2> sinks{&captured.out, &captured.err};
  std::array<char, 8192> buffer{};
  while (fds[0] || fds[1]) {
    std::array<pollfd, 2> polled{};
    // poll skips a negative descriptor and leaves its revents 0, so a finished pipe drops out
    // while the other is served.
    for (std::size_t i = 0; i < 2; ++i) polled[i] = pollfd{fds[i] ? fds[i].get() : -1, POLLIN, 0};
    if (::poll(polled.data(), polled.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t i = 0; i < 2; ++i) {
      // Any event leads to a read, not just POLLIN: a bare POLLHUP must reach the end-of-file
      // branch, or the loop would spin.
      if (!fds[i] || polled[i].revents == 0) continue;
      const ssize_t got = ::read(fds[i].get(), buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        fds[i].reset();
        continue;
      }
      sinks[i]->append(buffer.data(), static_cast<std::size_t>(got));
    }
  }
  // Closed before the wait: a tool still writing gets EPIPE instead of blocking us both.
  for (auto& fd : fds) fd.reset();
  captured.status = child->wait();
  return captured;
}

}  // namespace tol_vane_desktop_lib::process
