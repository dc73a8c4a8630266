/*
 * Answers the start and status commands with one fixed "not running" status and the stop command
 * with plain success, launching nothing.
 */
#include "workspace/mcp.hpp"

namespace tol_vane_desktop_lib::workspace::mcp {

types::McpStatus workspace_status() { return types::McpStatus{false, 0, ""}; }

Task<types::McpStatus> start_workspace_mcp(AppHandle&) { co_return workspace_status(); }

Task<types::McpStatus> get_workspace_mcp_status() { co_return workspace_status(); }

Task<Result<void>> stop_workspace_mcp() { co_return Result<void>(); }

}  // namespace tol_vane_desktop_lib::workspace::mcp
