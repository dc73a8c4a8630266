#pragma once
// Whether a metadata query on `path` succeeds (links followed); a path that cannot be looked at
// counts as absent.
#include <sys/stat.h>

#include <filesystem>

namespace tol_vane_desktop_lib::utils {

inline bool path_exists(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace tol_vane_desktop_lib::utils
