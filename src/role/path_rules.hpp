#pragma once
// The two rules that keep role files inside the per-user folder. Every place where an id or an icon
// reference from the page or from an old file becomes a path goes through them.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tol_vane_desktop_lib::role {

// A role id names exactly one folder inside the roles folder: not empty, not "." or "..", and no
// "/", "\" or NUL in it.
bool is_plain_folder_name(std::string_view id);

// The refusal for an id that breaks the rule, where a "not found" answer would not fit.
std::string invalid_role_id(std::string_view id);

// The existing file, links resolved, that an icon reference ("role/user/<id>/icon.png",
// "role-icons/<file>") names under the per-user folder. Nothing for an empty or absolute reference,
// one with a ".." part or a NUL, a file that does not exist, or one that links lead out of the
// per-user folder: an old roles file or a page must not turn any readable file into an icon.
std::optional<std::filesystem::path> icon_reference_file(const std::filesystem::path& per_user_dir,
                                                         std::string_view reference);

// Whether the file open as `fd` lies under the per-user folder. Asked of the descriptor once the
// file that icon_reference_file named is open: a folder on the way swapped for a link in between
// would otherwise lead the read out.
bool opened_within(int fd, const std::filesystem::path& per_user_dir);

}  // namespace tol_vane_desktop_lib::role
