#pragma once
// Under WebDriver control only: a tiny invisible repaint twice a second, so that the
// driver's screenshots answer on a page that is standing still (see repaint_tick.cpp).
#include <webkit2/webkit2.h>

namespace tol_vane_desktop_lib::shell {

// How often the page repaints its mark; a screenshot waits at most about this long.
inline constexpr int kRepaintTickMs = 500;

// Adds the script that keeps the mark repainting to every top-level page `content` serves.
void add_repaint_tick(WebKitUserContentManager* content);

}  // namespace tol_vane_desktop_lib::shell
