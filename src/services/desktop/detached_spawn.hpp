#pragma once
// Starts a program that lives on its own (a URL handler, a file manager) and is never waited for.
#include <string>
#include <vector>

#include "types/result.hpp"

namespace tol_vane_desktop_lib::services {

// Runs argv[0], looked up in PATH, with exactly these arguments and no shell. The child gets its
// own session, default signal handling, an empty signal mask and /dev/null as its input; it is
// reaped in the background when it ends. An error when it could not be started.
Result<void> spawn_detached(const std::vector<std::string>& argv);

}  // namespace tol_vane_desktop_lib::services
