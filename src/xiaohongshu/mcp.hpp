#pragma once
#include <string>

#include "lib/runtime.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::xiaohongshu::mcp {

// Only meaningful on Windows, where the antivirus scans the sidecar; here it always refuses.
Task<Result<std::string>> add_defender_exclusion();

}  // namespace tol_vane_desktop_lib::xiaohongshu::mcp
