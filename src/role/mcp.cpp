#include "role/mcp.hpp"

namespace tol_vane_desktop_lib::role::mcp {

mcp_common::McpServiceManager& ROLE_MCP_MANAGER() {
  // Never destroyed: reader threads and late tasks may still reach it while the process exits.
  static auto* manager = new mcp_common::McpServiceManager("role-mcp", "role-mcp-node/index.cjs", {}, 18063);
  return *manager;
}

Task<Result<types::McpStatus>> start_role_mcp(AppHandle& app) { co_return co_await ROLE_MCP_MANAGER().start(app); }

Task<Result<void>> stop_role_mcp() {
  co_await ROLE_MCP_MANAGER().stop();
  co_return Result<void>();
}

Task<types::McpStatus> get_role_mcp_status() { co_return co_await ROLE_MCP_MANAGER().get_status(); }

}  // namespace tol_vane_desktop_lib::role::mcp
