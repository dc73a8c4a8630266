#include "app/cleanup.hpp"

#include <cstdio>

#include "image_editor/mcp.hpp"
#include "memory/mcp.hpp"
#include "role/mcp.hpp"
#include "veyra/server/server.hpp"
#include "workspace/mcp.hpp"
#include "xiaohongshu/mcp.hpp"

namespace tol_vane_desktop_lib {
namespace {

void say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

// A stop whose result nobody reads.
template <class T>
Task<void> drop_result(Task<T> stop) {
  (void)co_await std::move(stop);
}

}  // namespace

Task<void> stop_all_services() {
  using namespace asio::experimental::awaitable_operators;
  // All at once, so the clean-up takes as long as the slowest stop, not their sum; each stop
  // serialises with its own service's start on that service's lock.
  co_await (drop_result(xiaohongshu::mcp::stop_xiaohongshu_mcp()) &&
            drop_result(image_editor::mcp::stop_image_editor_mcp()) &&
            drop_result(workspace::mcp::stop_workspace_mcp()) &&
            drop_result(memory_mcp::stop_memory_mcp()) &&
            drop_result(role::mcp::stop_role_mcp()) &&
            drop_result(veyra::server::stop_veyra_server()));
}

Task<void> cleanup_all_services() {
  say("[Cleanup] Stopping all services...");
  (void)co_await with_timeout(stop_all_services(), kCleanupTimeLimit);
  say("[Cleanup] All services stopped");
}

}  // namespace tol_vane_desktop_lib
