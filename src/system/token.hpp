#pragma once
// The signed-in user's token, mirrored for the sidecars into ~/.tolvane/token.json, which they read
// themselves. The token is a secret: it is never logged, and only the user may read the file.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "types/result.hpp"

namespace tol_vane_desktop_lib::system::token {

// <home>/.tolvane/token.json; "无法获取用户主目录" when there is no home folder.
Result<std::filesystem::path> token_file_path(const std::optional<std::filesystem::path>& home);
Result<std::filesystem::path> get_token_file_path();

// The file's exact bytes: {"token":"…"} with no white space and no line ending; quote, backslash
// and control characters escaped, everything else as UTF-8.
std::string token_file_text(std::string_view token);

// Creates the folder (0700) and replaces the file (0600) in one rename, so that a sidecar reading it
// sees either the old token or the new one.
Result<void> write_token_file(std::string token);
// Empties the token of an existing file; creates nothing when there is none.
Result<void> clear_token_file();

// The same under a given home folder (none: the home folder is unknown).
Result<void> write_token_file_in(const std::optional<std::filesystem::path>& home, std::string_view token);
Result<void> clear_token_file_in(const std::optional<std::filesystem::path>& home);

}  // namespace tol_vane_desktop_lib::system::token
