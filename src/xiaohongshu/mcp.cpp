#include "xiaohongshu/mcp.hpp"

namespace tol_vane_desktop_lib::xiaohongshu::mcp {

mcp_common::McpServiceManager& XIAOHONGSHU_MCP_MANAGER() {
  // Never destroyed: reader threads and late tasks may still reach it while the process exits.
  // The page's pages show the service stopped once they hear "mcp-terminated".
  static auto* manager = new mcp_common::McpServiceManager("mcp-xiaohongshu", "xiaohongshu-mcp-node/http-server.cjs",
                                                           {}, 18060, {}, "mcp-terminated");
  return *manager;
}

Task<Result<types::McpStatus>> start_xiaohongshu_mcp(AppHandle& app) {
  co_return co_await XIAOHONGSHU_MCP_MANAGER().start(app);
}

Task<Result<void>> stop_xiaohongshu_mcp() {
  co_await XIAOHONGSHU_MCP_MANAGER().stop();
  co_return Result<void>();
}

Task<types::McpStatus> get_mcp_status() { co_return co_await XIAOHONGSHU_MCP_MANAGER().get_status(); }

Task<Result<std::string>> add_defender_exclusion() { co_return err("此功能仅在 Windows 系统上可用"); }

}  // namespace tol_vane_desktop_lib::xiaohongshu::mcp
