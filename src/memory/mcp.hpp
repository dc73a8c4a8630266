#pragma once
// The memory tool server: a node sidecar on port 18064 that keeps the user's operating profile,
// preferences and role memories; the page talks to its HTTP API, these commands run it.
#include "framework/app_handle.hpp"
#include "framework/runtime.hpp"
#include "sidecar/mcp_service_manager.hpp"
#include "types/mcp_status.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::memory_mcp {

// Created on first use; lives until the process ends.
mcp_common::McpServiceManager& MEMORY_MCP_MANAGER();

Task<Result<types::McpStatus>> start_memory_mcp(AppHandle& app);
// Never fails; answered as null.
Task<Result<void>> stop_memory_mcp();
Task<types::McpStatus> get_memory_mcp_status();

}  // namespace tol_vane_desktop_lib::memory_mcp
