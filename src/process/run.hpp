#pragma once
// Runs a system tool to its end and keeps what it printed: the small, blocking form of Child that
// the port and path helpers need.
#include <string>

#include "process/child.hpp"

namespace tol_vane_desktop_lib::process {

struct Captured {
  ExitStatus status;
  std::string out;
  std::string err;
};

// Blocking. Both pipes are drained together, so a tool that writes much to one of them cannot
// stall on the other. Error: the spawn failed (see Child::spawn).
Result<Captured> run_capture(const Command& command);

}  // namespace tol_vane_desktop_lib::process
