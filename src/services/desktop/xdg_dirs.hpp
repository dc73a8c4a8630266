#pragma once
// The XDG base directories and user directories of the current user. A variable that is unset,
// empty or not an absolute path is ignored, as the base directory rules say.
#include <filesystem>
#include <optional>
#include <string_view>

namespace tol_vane_desktop_lib::services::xdg {

std::optional<std::filesystem::path> config_home();  // $XDG_CONFIG_HOME, else ~/.config
std::optional<std::filesystem::path> cache_home();   // $XDG_CACHE_HOME, else ~/.cache
std::optional<std::filesystem::path> data_home();    // $XDG_DATA_HOME, else ~/.local/share
std::optional<std::filesystem::path> bin_home();     // $XDG_BIN_HOME, else ~/.local/bin
std::optional<std::filesystem::path> runtime_dir();  // $XDG_RUNTIME_DIR; no fallback
std::filesystem::path temp_dir();                    // $TMPDIR, else /tmp

// A user directory ("DESKTOP", "MUSIC", "DOCUMENTS", ...) from <config home>/user-dirs.dirs. None
// when the file does not name it or names the home folder itself (a disabled entry); a missing
// DESKTOP is ~/Desktop, the one default the user directory rules give.
std::optional<std::filesystem::path> user_dir(std::string_view key);

// The value of XDG_<key>_DIR in the text of a user-dirs.dirs file: "$HOME/relative" or
// "/absolute", in double quotes, with backslash escapes. The last assignment wins.
std::optional<std::filesystem::path> parse_user_dir(std::string_view file_text, std::string_view key,
                                                    const std::filesystem::path& home);

}  // namespace tol_vane_desktop_lib::services::xdg
