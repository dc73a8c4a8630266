#include "manifest/app_context.hpp"

#include "manifest/packed_tables.hpp"

namespace tol_vane_desktop_lib::manifest {

Result<AppContext> build_context() {
  auto icon = packed::window_icon_assets().find_asset("/128x128.png");
  if (!icon) return err("the window icon cannot be read: " + icon.error());
  if (!*icon) return err("the window icon is not packed");
  return AppContext{
      .identity = kAppIdentity,
      .main_window = kMainWindow,
      .services = kServiceSettings,
      .default_window_icon = std::move((*icon)->bytes),
      .assets = packed::page_assets(),
  };
}

}  // namespace tol_vane_desktop_lib::manifest
