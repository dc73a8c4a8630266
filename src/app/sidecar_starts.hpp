#pragma once
// The sidecars start-up brings up, in this order, with what it prints and emits for each.
#include <span>
#include <string_view>

#include "framework/app_handle.hpp"
#include "framework/runtime.hpp"
#include "types/mcp_status.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib {

struct SidecarStart {
  Task<Result<types::McpStatus>> (*start)(AppHandle& app);
  std::string_view started_line;  // followed by the status in its debug form
  std::string_view started_event;
  std::string_view failed_line;    // followed by the error text
  std::string_view failed_suffix;
  std::string_view failed_event;  // empty: no event on failure
};

std::span<const SidecarStart> sidecar_starts();

}  // namespace tol_vane_desktop_lib
