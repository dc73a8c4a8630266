#include "sidecar/exit_watch.hpp"

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "utils/unique_fd.hpp"

namespace tol_vane_desktop_lib::mcp_common {

Result<void> watch_exit(int pid, ExitHandler on_exit, std::shared_ptr<ReaderCount> count) {
  // The descriptor names this process, never a later one that is given the same pid. Called
  // through syscall(): glibc 2.36 declares pidfd_open without C linkage for C++.
  utils::UniqueFd process(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  if (!process) return err(std::string("pidfd_open: ") + std::strerror(errno));
  count->started();
  auto watch = [process = std::move(process), on_exit = std::move(on_exit), count]() mutable {
    siginfo_t info{};
    int got;
    while ((got = ::waitid(P_PIDFD, static_cast<id_t>(process.get()), &info, WEXITED | WNOWAIT)) < 0 &&
           errno == EINTR) {
    }
    std::optional<process::ExitStatus> status;
    if (got == 0) {
      status.emplace();
      if (info.si_code == CLD_EXITED) {
        status->code = info.si_status;
      } else {
        status->signal = info.si_status;
      }
    }
    on_exit(status);
    count->finished();
  };
  try {
    std::thread(std::move(watch)).detach();
  } catch (const std::system_error& error) {
    count->finished();
    return err(std::string("no thread for the watch: ") + error.what());
  }
  return {};
}

}  // namespace tol_vane_desktop_lib::mcp_common
