/*
 * Pairs the start function of each sidecar with the texts and event names that `startup_task` uses
 * for its outcome. The array order is the start order, and a row is begun only after the one
 * before it has given its result.
 */
#include "app/sidecar_starts.hpp"

#include <array>

#include "image_editor/mcp.hpp"
#include "memory/mcp.hpp"
#include "role/mcp.hpp"
#include "xiaohongshu/mcp.hpp"

namespace tol_vane_desktop_lib {
namespace {

// Only the Xiaohongshu service tells the page when it is missing: the page's pages wait on it.
constexpr std::array kStarts{
    SidecarStart{&xiaohongshu::mcp::start_xiaohongshu_mcp, "MCP service started: ", "mcp-started",
                 "MCP service not available: ", " (This is OK if sidecar is not configured)", "mcp-unavailable"},
    SidecarStart{&image_editor::mcp::start_image_editor_mcp, "Image Editor MCP started: ", "image-mcp-started",
                 "Image Editor MCP not available: ", "", ""},
    SidecarStart{&memory_mcp::start_memory_mcp, "Memory MCP started: ", "memory-mcp-started",
                 "Memory MCP not available: ", "", ""},
    SidecarStart{&role::mcp::start_role_mcp, "Role MCP started: ", "role-mcp-started", "Role MCP not available: ",
                 "", ""},
};

}  // namespace

// The span stays valid for the whole program, as the array has static storage.
std::span<const SidecarStart> sidecar_starts() { return kStarts; }

}  // namespace tol_vane_desktop_lib
