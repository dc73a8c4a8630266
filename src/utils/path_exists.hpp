#pragma once
// Whether anything is at `path` (links followed); a path that cannot be looked at counts as absent.
#include <filesystem>
#include <system_error>

namespace tol_vane_desktop_lib::utils {

inline bool path_exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace tol_vane_desktop_lib::utils
