#pragma once
// What the workspace commands share of POSIX.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <system_error>
#include <utility>

#include "utils/file_io.hpp"
#include "utils/unique_fd.hpp"

namespace tol_vane_desktop_lib::workspace {

using utils::os_error_text;
using utils::UniqueFd;
using utils::write_all;

// Whether `path` names a folder, links followed. A NUL would cut the path short at the system
// call, so a path holding one names nothing.
inline bool is_directory(const std::string& path) {
  if (path.find('\0') != std::string::npos) return false;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace tol_vane_desktop_lib::workspace
