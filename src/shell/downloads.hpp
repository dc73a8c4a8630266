#pragma once
// What the page downloads (an anchor's `download` of a blob:, data: or remote address) is saved in
// the user's download folder under the name it suggests, never over a file already there, and the
// app's log says where each one went or why it failed. No dialog: the page offers its own button.
#include <webkit2/webkit2.h>

#include <filesystem>
#include <string>

namespace tol_vane_desktop_lib::shell {

// What a download fetches, as the log shows it (see shown_address).
std::string download_address(WebKitDownload* download);

// The desktop's download folder (XDG_DOWNLOAD_DIR), else ~/Downloads.
std::filesystem::path download_folder();

// Handles every download `context` starts from now on.
void save_downloads_in_download_folder(WebKitWebContext* context);

}  // namespace tol_vane_desktop_lib::shell
