#include "memory/mcp.hpp"

namespace tol_vane_desktop_lib::memory_mcp {

mcp_common::McpServiceManager& MEMORY_MCP_MANAGER() {
  // Never destroyed: reader threads and late tasks may still reach it while the process exits.
  static auto* manager = new mcp_common::McpServiceManager("memory-mcp", "memory-mcp-node/index.cjs", {}, 18064);
  return *manager;
}

Task<Result<types::McpStatus>> start_memory_mcp(AppHandle& app) { co_return co_await MEMORY_MCP_MANAGER().start(app); }

Task<Result<void>> stop_memory_mcp() {
  co_await MEMORY_MCP_MANAGER().stop();
  co_return Result<void>();
}

Task<types::McpStatus> get_memory_mcp_status() { co_return co_await MEMORY_MCP_MANAGER().get_status(); }

}  // namespace tol_vane_desktop_lib::memory_mcp
