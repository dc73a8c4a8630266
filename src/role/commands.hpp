#pragma once
// The page's commands over the role store and the role icon files. Each opens the store afresh
// (roles folder found and created) before it touches anything, except read_role_icon, which only
// reads under the per-user folder.
#include <optional>
#include <string>
#include <vector>

#include "framework/args.hpp"
#include "framework/runtime.hpp"
#include "role/types.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::role {

Task<Result<std::vector<CustomRole>>> get_custom_roles();
// Null for an unknown id.
Task<Result<std::optional<CustomRole>>> get_custom_role(std::string id);
Task<Result<CustomRole>> create_custom_role(CustomRole role);
Task<Result<CustomRole>> update_custom_role(std::string id, CustomRole role);
Task<Result<void>> delete_custom_role(std::string id);

// `image_data` is a data URL; answers the icon reference "role/user/<role_id>/icon.png" or ".jpg".
Task<Result<std::string>> save_role_icon(std::string role_id, std::string image_data);
// Answers the icon as a data URL.
Task<Result<std::string>> read_role_icon(std::string icon_path);

}  // namespace tol_vane_desktop_lib::role

namespace tol_vane_desktop_lib::args {

// The `role` argument: the stored record's own snake_case keys and reading rules.
template <>
struct Decoder<role::CustomRole> {
  static Result<role::CustomRole> decode(const Json& value) { return role::custom_role_from_json(value); }
};

}  // namespace tol_vane_desktop_lib::args
