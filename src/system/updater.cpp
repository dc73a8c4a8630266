#include "system/updater.hpp"

namespace tol_vane_desktop_lib::system::updater {

Task<Result<void>> download_and_install_update() { co_return err("此功能已废弃，请使用浏览器下载新版本"); }

Task<Result<std::string>> check_for_updates_internal(AppHandle&, bool) {
  co_return err("the update check is not available in this build yet");
}

}  // namespace tol_vane_desktop_lib::system::updater
