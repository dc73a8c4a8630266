#pragma once
// The tray as a StatusNotifierItem: an object on the session bus that the desktop's panel
// (through its StatusNotifierWatcher) draws and sends clicks to.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>

#include "shell/tray/gio_ptr.hpp"
#include "shell/tray/tray.hpp"

namespace tol_vane_desktop_lib::shell {

inline constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";

// Whether a StatusNotifierWatcher owns its name on `bus` now.
Result<bool> status_notifier_watcher_present(GDBusConnection* bus);

Result<std::unique_ptr<Tray>> create_status_notifier_item(GDBusConnection* bus, TrayOptions options,
                                                          GdkPixbuf* icon);

}  // namespace tol_vane_desktop_lib::shell
