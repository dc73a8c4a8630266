#pragma once
// Where the page may have the native side write the pictures and files it hands over: below the
// work directory, or inside an agent session's upload folder
// ~/.veyra/containers/<container>/workdirs/<image id>/uploads. The one check both writing commands
// make before they touch the disk.
#include <filesystem>
#include <optional>
#include <string_view>

#include "types/result.hpp"

namespace tol_vane_desktop_lib::utils {

// Where an absolute `path` really lies: its deepest part that exists (as anything, links included)
// resolved through every link, followed by the rest as written. Nothing for a relative or empty
// path, a NUL, a part that cannot be looked at or resolved (a dangling link, a loop, no access),
// or a not yet existing rest that holds "", "." or "..".
std::optional<std::filesystem::path> real_location(std::string_view path);

// The real location of `save_path` when it names something strictly inside one of the allowed
// folders, as they are laid out at the time of the call. Error: "保存路径不在允许的目录中: " and
// the path as given.
Result<std::filesystem::path> confine_save_path(std::string_view save_path);

}  // namespace tol_vane_desktop_lib::utils
