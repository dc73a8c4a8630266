#pragma once
// Retired commands: signing in to the platform moved to the browser extension reached through the
// local data service, and the data file moved into that service. They keep answering for old pages.
#include <string>

#include "framework/runtime.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::xiaohongshu::login {

Task<Result<void>> open_xiaohongshu_login();
Task<std::string> load_xiaohongshu_data();
Task<Result<void>> save_xiaohongshu_data(const std::string& data);

}  // namespace tol_vane_desktop_lib::xiaohongshu::login
