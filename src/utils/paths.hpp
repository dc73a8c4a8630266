#pragma once
// Where things live on disk. Every per-user file hangs under the home folder; the
// application's data folder follows the XDG base directory rules.
#include <filesystem>
#include <optional>

#include "types/result.hpp"

namespace tol_vane_desktop_lib::utils {

// $HOME, else the password database; none when neither names a folder.
std::optional<std::filesystem::path> home_dir();

// ~/.tol-vane: logs, roles, workspace list.
std::optional<std::filesystem::path> per_user_dir();

// $XDG_DATA_HOME (when absolute), else ~/.local/share.
std::optional<std::filesystem::path> data_dir();

// <data dir>/Tolvane: the agent server's data, its log folder and the work directory.
std::optional<std::filesystem::path> app_data_dir();

// TOLVANE_RESOURCE_DIR when set; else `resources/` beside the executable (a build
// tree); else `<prefix>/share/tolvane` for an installed executable.
Result<std::filesystem::path> resource_dir();

// The resource folder for an executable at `executable` when TOLVANE_RESOURCE_DIR is not set.
std::filesystem::path resource_dir_beside(const std::filesystem::path& executable);

// The running executable's own path.
Result<std::filesystem::path> executable_path();

}  // namespace tol_vane_desktop_lib::utils
