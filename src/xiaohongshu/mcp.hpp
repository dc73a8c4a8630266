#pragma once
// The local Xiaohongshu data service: a node sidecar on port 18060 that the page's research pages
// talk to, and the commands that start, watch and stop it.
#include <string>

#include "framework/app_handle.hpp"
#include "framework/runtime.hpp"
#include "sidecar/mcp_service_manager.hpp"
#include "types/mcp_status.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::xiaohongshu::mcp {

// Created on first use; lives until the process ends.
mcp_common::McpServiceManager& XIAOHONGSHU_MCP_MANAGER();

Task<Result<types::McpStatus>> start_xiaohongshu_mcp(AppHandle& app);
// Never fails; answered as null.
Task<Result<void>> stop_xiaohongshu_mcp();
Task<types::McpStatus> get_mcp_status();

// Only meaningful on Windows, where the antivirus scans the sidecar; here it always refuses.
Task<Result<std::string>> add_defender_exclusion();

}  // namespace tol_vane_desktop_lib::xiaohongshu::mcp
