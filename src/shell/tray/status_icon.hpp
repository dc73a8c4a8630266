#pragma once
// The tray as a GtkStatusIcon (the XEmbed system tray), for desktops without a
// StatusNotifierWatcher.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>

#include "shell/tray/tray.hpp"

namespace tol_vane_desktop_lib::shell {

std::unique_ptr<Tray> create_status_icon(TrayOptions options, GdkPixbuf* icon);

}  // namespace tol_vane_desktop_lib::shell
