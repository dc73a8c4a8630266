#pragma once
// The well-known folders the page names by number (`resolve_directory`), found by the XDG rules.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "types/result.hpp"

namespace tol_vane_desktop_lib::services {

// The name of directory `number` ("Audio" for 1 ... "Template" for 23); none for other numbers.
std::optional<std::string_view> known_dir_name(std::int64_t number);

// The folder for `number`; an error for an unknown number or a folder this system does not have.
Result<std::filesystem::path> known_dir(std::int64_t number);

}  // namespace tol_vane_desktop_lib::services
