#pragma once
// Notices when a child of ours ends, on a thread of its own, without reaping it: the child's owner
// still reaps it (and may have done so first, in which case the status is unknown).
#include <functional>
#include <memory>
#include <optional>

#include "process/child.hpp"
#include "sidecar/output_reader.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::mcp_common {

using ExitHandler = std::function<void(const std::optional<process::ExitStatus>& status)>;

// Calls `on_exit` once, on the watching thread, when the process `pid` (an unreaped child of ours)
// has ended. The thread counts in `count` as the output readers do. Error: no watch was set up.
Result<void> watch_exit(int pid, ExitHandler on_exit, std::shared_ptr<ReaderCount> count);

}  // namespace tol_vane_desktop_lib::mcp_common
