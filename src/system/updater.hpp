#pragma once
// The update check: fetch the manifest from the download server, compare its version with ours and
// offer to open the download page in the browser. Nothing is downloaded or installed here.
#include <string>
#include <string_view>

#include "framework/app_handle.hpp"
#include "framework/runtime.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::system::updater {

// New versions are downloaded in the browser; the in-app installer is gone.
Task<Result<void>> download_and_install_update();

// The manifest on this build's download server.
std::string manifest_url();

// The check behind the tray's "检查更新" and the check commands: the message, or the error text.
// A newer version is offered in a dialog either way; `silent` only leaves out the "up to date" one.
Task<Result<std::string>> check_for_updates_internal(AppHandle& app, bool silent);

// The same check against the manifest at `url`.
Task<Result<std::string>> check_for_updates_at(AppHandle& app, bool silent, std::string url);

// What the new-version dialog's answer does: OK opens `download_url` in the browser; either way the
// outcome goes out as "update-result".
void on_download_answer(AppHandle& app, std::string_view version, std::string_view download_url, bool ok);

Task<Result<std::string>> check_for_updates(AppHandle& app);
Task<Result<std::string>> check_for_updates_silent(AppHandle& app);

}  // namespace tol_vane_desktop_lib::system::updater
