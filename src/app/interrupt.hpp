#pragma once
#include <atomic>
#include <memory>

#include "types/result.hpp"

namespace tol_vane_desktop_lib {

// Catches SIGINT (and no other signal). The handler only wakes a thread of its own, which runs
// `handle_interrupt_signal`; the signal mask of the process is left alone, so children start with
// the usual signals.
Result<void> install_interrupt_handler(std::shared_ptr<std::atomic<bool>> interrupted);

// Waits for the signal; on the first one runs the clean-up on a fresh run time and ends the process
// with code 0. Later signals are ignored.
[[noreturn]] void handle_interrupt_signal(int wake_fd, std::shared_ptr<std::atomic<bool>> interrupted);

}  // namespace tol_vane_desktop_lib
