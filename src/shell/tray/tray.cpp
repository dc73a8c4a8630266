/*
 * Picks one of two tray back ends at run time and builds it from the same options. The menu and
 * the icon are checked first, so a bad one fails alike on either path; then the session bus and
 * its watcher decide.
 */
#include "shell/tray/tray.hpp"

#include <gio/gio.h>

#include "logger/logger.hpp"
#include "shell/tray/gio_ptr.hpp"
#include "shell/tray/icon_image.hpp"
#include "shell/tray/status_icon.hpp"
#include "shell/tray/status_notifier_item.hpp"

namespace tol_vane_desktop_lib::shell {

Tray::~Tray() = default;

Result<std::unique_ptr<Tray>> Tray::create(TrayOptions options) {
  if (options.menu.empty()) return err("tray: the menu has no items");
  auto icon = decode_icon(options.icon_png);
  if (!icon) return err(icon.error());

  GError* error = nullptr;
  GObjectPtr<GDBusConnection> bus{g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error)};
  if (!bus) {
    // Without a session bus no watcher can exist either; the XEmbed tray may still be there.
    logger::warn("tray", error_from("no session bus, using the legacy tray icon", error).message);
    return create_status_icon(std::move(options), icon->get());
  }
  auto watcher = status_notifier_watcher_present(bus.get());
  // A failed query is returned as an error; only a clear "no watcher" leads to the classic icon.
  if (!watcher) return err(watcher.error());
  if (!*watcher) return create_status_icon(std::move(options), icon->get());
  return create_status_notifier_item(bus.get(), std::move(options), icon->get());
}

}  // namespace tol_vane_desktop_lib::shell
