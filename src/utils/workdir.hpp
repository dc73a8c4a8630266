#pragma once
#include <string>

#include "types/result.hpp"

namespace tol_vane_desktop_lib::utils {

// <app data>/workdir, created when missing: the folder under which the page stores the pictures and
// files that agents hand over.
Result<std::string> get_workdir_path();

}  // namespace tol_vane_desktop_lib::utils
