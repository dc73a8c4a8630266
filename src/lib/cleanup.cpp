#include "lib/cleanup.hpp"

#include <cstdio>

#include "workspace/mcp.hpp"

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
  // Joined with `&&` as the services land; each stop serialises on its own lock.
  co_await drop_result(workspace::mcp::stop_workspace_mcp());
}

Task<void> cleanup_all_services() {
  say("[Cleanup] Stopping all services...");
  (void)co_await with_timeout(stop_all_services(), kCleanupTimeLimit);
  say("[Cleanup] All services stopped");
}

}  // namespace tol_vane_desktop_lib
