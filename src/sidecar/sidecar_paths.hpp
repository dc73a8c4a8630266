#pragma once
// Where the sidecars are expected on disk, for a page that must tell a user why one does not start.
#include <filesystem>
#include <string_view>

#include "framework/app_handle.hpp"
#include "types/json.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::utils {

// The entry scripts under `binaries`, in the order the report lists them: name, then script.
struct SidecarScript {
  std::string_view name;
  std::string_view script;
};
inline constexpr SidecarScript kSidecarScripts[] = {
    {"memory-mcp", "memory-mcp-node/index.cjs"},
    {"xiaohongshu-mcp", "xiaohongshu-mcp-node/http-server.cjs"},
    {"role-mcp", "role-mcp-node/index.cjs"},
    {"veyra-server", "veyra-server-node/index.cjs"},
    {"image-editor-mcp", "image-editor-mcp-node/index.cjs"},
    {"workspace-mcp", "workspace-mcp-node/index.cjs"},
};

// The report for a given resource folder; keys in alphabetical order.
Json sidecar_paths_report(const std::filesystem::path& resource_dir);

// The page command: the report for the app's resource folder.
Result<Json> diagnose_sidecar_paths(AppHandle& app);

}  // namespace tol_vane_desktop_lib::utils
