#include "xiaohongshu/mcp.hpp"

namespace tol_vane_desktop_lib::xiaohongshu::mcp {

Task<Result<std::string>> add_defender_exclusion() { co_return err("此功能仅在 Windows 系统上可用"); }

}  // namespace tol_vane_desktop_lib::xiaohongshu::mcp
