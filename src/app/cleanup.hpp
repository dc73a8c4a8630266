#pragma once
#include <chrono>

#include "framework/runtime.hpp"

namespace tol_vane_desktop_lib {

inline constexpr std::chrono::seconds kCleanupTimeLimit{8};

// Every service stop, run concurrently in one task; finishes when all have finished.
Task<void> stop_all_services();

// The clean-up of every orderly exit: the joined stops under the time limit. Whether they finished
// in time is not looked at; stops still running then are abandoned.
Task<void> cleanup_all_services();

}  // namespace tol_vane_desktop_lib
