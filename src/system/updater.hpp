#pragma once
#include <string>

#include "lib/app_handle.hpp"
#include "lib/runtime.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::system::updater {

// New versions are downloaded in the browser; the in-app installer is gone.
Task<Result<void>> download_and_install_update();

// The update check behind the tray's "检查更新" and the check commands: the message to show, or the
// error text. `silent` leaves out the dialogs.
Task<Result<std::string>> check_for_updates_internal(AppHandle& app, bool silent);

}  // namespace tol_vane_desktop_lib::system::updater
