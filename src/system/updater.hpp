#pragma once
#include "lib/runtime.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::system::updater {

// New versions are downloaded in the browser; the in-app installer is gone.
Task<Result<void>> download_and_install_update();

}  // namespace tol_vane_desktop_lib::system::updater
