#pragma once
// The web view's right-click menu. The app is one page with routes of its own, so WebKit's page
// navigation (Back, Forward, Stop, Reload, opening a link or a frame as a page) has no place in
// it; editing, copying and the input methods stay. Inspect Element only where developer tools are
// wanted.
#include <webkit2/webkit2.h>

#include <span>
#include <vector>

namespace tol_vane_desktop_lib::shell {

// Development builds offer the inspector in the menu; the page's own toggle works in every build.
#ifdef NDEBUG
inline constexpr bool kInspectInMenu = false;
#else
inline constexpr bool kInspectInMenu = true;
#endif

// For each item of a menu, by its stock action (separators are NO_ACTION), whether it stays.
// Separators stay only between two kept items, never two in a row.
std::vector<bool> kept_menu_items(std::span<const WebKitContextMenuAction> items, bool inspect);

// Filters every menu the view is about to show; an empty menu is not shown.
void tidy_context_menu(WebKitWebView* view);

}  // namespace tol_vane_desktop_lib::shell
