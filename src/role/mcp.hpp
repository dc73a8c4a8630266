#pragma once
// The role tool server: a node sidecar on port 18063 that serves the user's roles to agents, and the
// commands that start, watch and stop it. They do not open the role store.
#include "framework/app_handle.hpp"
#include "framework/runtime.hpp"
#include "sidecar/mcp_service_manager.hpp"
#include "types/mcp_status.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::role::mcp {

// Created on first use; lives until the process ends.
mcp_common::McpServiceManager& ROLE_MCP_MANAGER();

Task<Result<types::McpStatus>> start_role_mcp(AppHandle& app);
// Never fails; answered as null.
Task<Result<void>> stop_role_mcp();
Task<types::McpStatus> get_role_mcp_status();

}  // namespace tol_vane_desktop_lib::role::mcp
