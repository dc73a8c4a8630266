#pragma once
// A home folder of its own for each role test, and a role record to start from.
#include <filesystem>
#include <string>

#include "role/types.hpp"
#include "temp_dir.hpp"

namespace tolvane_test {

struct RoleHome {
  TempDir home;
  ScopedEnv set_home{"HOME", home.path().string()};

  std::filesystem::path per_user() const { return home / ".tol-vane"; }
  std::filesystem::path roles() const { return per_user() / "role" / "user"; }
};

inline tol_vane_desktop_lib::role::CustomRole sample_role(std::string id, std::string prompt = "") {
  tol_vane_desktop_lib::role::CustomRole role;
  role.id = std::move(id);
  role.name = "选题助手";
  role.description = "帮你找选题";
  role.icon = "🤖";
  role.system_prompt = std::move(prompt);
  role.mcp_servers = {"xiaohongshu-mcp"};
  role.allowed_tools = {"Read", "xiaohongshu-mcp"};
  role.disallowed_tools = {"mcp__memory-mcp__delete"};
  return role;
}

}  // namespace tolvane_test
