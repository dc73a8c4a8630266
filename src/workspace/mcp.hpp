#pragma once
// The workspace tool server has no process of its own: its commands answer "not running" at once.
#include "framework/app_handle.hpp"
#include "framework/runtime.hpp"
#include "types/mcp_status.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::workspace::mcp {

types::McpStatus workspace_status();

Task<types::McpStatus> start_workspace_mcp(AppHandle& app);
Task<types::McpStatus> get_workspace_mcp_status();
Task<Result<void>> stop_workspace_mcp();

}  // namespace tol_vane_desktop_lib::workspace::mcp
