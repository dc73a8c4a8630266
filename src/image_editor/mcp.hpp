#pragma once
// The image-editor tool server: a node sidecar on port 18061 that edits pictures through the cloud
// backend, and the commands that start, watch and stop it.
#include "framework/app_handle.hpp"
#include "framework/runtime.hpp"
#include "sidecar/mcp_service_manager.hpp"
#include "types/mcp_status.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::image_editor::mcp {

// The sidecar's one argument: "--api=" and the cloud backend's API base.
std::string api_argument();

// Created on first use; lives until the process ends.
mcp_common::McpServiceManager& IMAGE_MCP_MANAGER();

Task<Result<types::McpStatus>> start_image_editor_mcp(AppHandle& app);
// Never fails; answered as null.
Task<Result<void>> stop_image_editor_mcp();
Task<types::McpStatus> get_image_mcp_status();

}  // namespace tol_vane_desktop_lib::image_editor::mcp
