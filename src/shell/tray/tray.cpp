#include "shell/tray/tray.hpp"

namespace tol_vane_desktop_lib::shell {

Tray::~Tray() = default;

Result<std::unique_ptr<Tray>> Tray::create(TrayOptions) { return err("tray: not built yet"); }

}  // namespace tol_vane_desktop_lib::shell
