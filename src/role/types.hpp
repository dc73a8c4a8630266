#pragma once
// A custom agent role as it is stored in its folder, answered to the page and read from the old
// single roles file. Key order is part of the format: other programs read `config.json`.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "types/json.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::role {

// Every value is a style class name such as "bg-slate-50".
struct RoleTheme {
  std::string bg;
  std::string text;
  std::optional<std::string> border;
  std::string icon_bg;
  std::optional<std::string> active_indicator;

  bool operator==(const RoleTheme&) const = default;
};

struct CustomRole {
  std::string id;  // also the name of the role's folder
  std::string name;
  std::string description;
  std::string icon;
  std::string system_prompt;  // empty inside config.json; the text lives in SOUL.md
  std::optional<std::string> greeting;
  std::vector<std::string> mcp_servers;
  std::vector<std::string> allowed_tools;
  std::vector<std::string> disallowed_tools;
  std::optional<RoleTheme> theme;
  std::int64_t created_at = 0;  // whole Unix seconds, set by the store
  std::int64_t updated_at = 0;

  bool operator==(const CustomRole&) const = default;
};

// The old single roles file, read once by the migration.
struct CustomRolesConfig {
  std::string version;
  std::vector<CustomRole> roles;
};

// Absent optionals are written as null.
Json to_json(const RoleTheme& theme);
Json to_json(const CustomRole& role);

// Unknown keys are ignored; a missing required key or a value of the wrong type refuses the whole
// record, and the error text names the key.
Result<RoleTheme> role_theme_from_json(const Json& value);
Result<CustomRole> custom_role_from_json(const Json& value);
Result<CustomRolesConfig> custom_roles_config_from_json(const Json& value);

// File text to record. Besides the rules above, a key given twice anywhere is refused.
Result<CustomRole> parse_custom_role(std::string_view text);
Result<CustomRolesConfig> parse_custom_roles_config(std::string_view text);

// The bytes of `config.json`: two-space indentation, UTF-8 unescaped, no final line ending.
// Fails only for text that is not UTF-8.
Result<std::string> config_file_text(const CustomRole& role);

}  // namespace tol_vane_desktop_lib::role
