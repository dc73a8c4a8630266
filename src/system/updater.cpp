#include "system/updater.hpp"

namespace tol_vane_desktop_lib::system::updater {

Task<Result<void>> download_and_install_update() { co_return err("此功能已废弃，请使用浏览器下载新版本"); }

}  // namespace tol_vane_desktop_lib::system::updater
