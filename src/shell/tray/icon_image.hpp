#pragma once
// The icon image: the given PNG decoded once (also the window's icon), and its StatusNotifierItem
// pixmap form.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <vector>

#include "shell/tray/gio_ptr.hpp"

namespace tol_vane_desktop_lib::shell {

Result<GObjectPtr<GdkPixbuf>> decode_icon(const std::vector<std::uint8_t>& png);

// Pixel rows as ARGB32 in network byte order (A, R, G, B per pixel), rows packed.
std::vector<std::uint8_t> argb32_network_order(GdkPixbuf* image);

// a(iiay): the image at 16, 22, 24, 32 and 48 pixels, and at its own size when that is
// none of these. Panels pick the entry nearest their slot. A new (floating) value.
GVariant* icon_pixmaps(GdkPixbuf* image);

}  // namespace tol_vane_desktop_lib::shell
