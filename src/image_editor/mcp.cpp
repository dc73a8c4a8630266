#include "image_editor/mcp.hpp"

#include <string>

// The build decides which backend the sidecar talks to (CMake's TOLVANE_CLOUD_ORIGIN).
#ifndef TOLVANE_CLOUD_ORIGIN
#error "TOLVANE_CLOUD_ORIGIN must name the cloud backend's origin"
#endif

namespace tol_vane_desktop_lib::image_editor::mcp {

std::string api_argument() { return std::string("--api=") + TOLVANE_CLOUD_ORIGIN + "/prod-api"; }

mcp_common::McpServiceManager& IMAGE_MCP_MANAGER() {
  // Never destroyed: reader threads and late tasks may still reach it while the process exits.
  static auto* manager =
      new mcp_common::McpServiceManager("image-editor-mcp", "image-editor-mcp-node/index.cjs", {api_argument()}, 18061);
  return *manager;
}

Task<Result<types::McpStatus>> start_image_editor_mcp(AppHandle& app) {
  co_return co_await IMAGE_MCP_MANAGER().start(app);
}

Task<Result<void>> stop_image_editor_mcp() {
  co_await IMAGE_MCP_MANAGER().stop();
  co_return Result<void>();
}

Task<types::McpStatus> get_image_mcp_status() { co_return co_await IMAGE_MCP_MANAGER().get_status(); }

}  // namespace tol_vane_desktop_lib::image_editor::mcp
