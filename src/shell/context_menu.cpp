/*
 * Prunes WebKit's context menu just before it is shown. The signal handler copies the menu into a
 * plain list of actions, kept_menu_items() decides on that list alone, and the handler then
 * removes what was turned down. Keeping the decision apart from the menu lets it run without a
 * live web view.
 */
#include "shell/context_menu.hpp"

#include "shell/gobject_ptr.hpp"

namespace tol_vane_desktop_lib::shell {
namespace {

// An action not listed here counts as harmless to the page and stays, apart from the inspector,
// which kept_menu_items() judges itself.
bool is_page_navigation(WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
    case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD:
    case WEBKIT_CONTEXT_MENU_ACTION_STOP:
    case WEBKIT_CONTEXT_MENU_ACTION_RELOAD:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW: return true;
    default: return false;
  }
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
  std::vector<WebKitContextMenuItem*> items;
  std::vector<WebKitContextMenuAction> actions;
  // Collected in full before anything is removed, because removal changes the list being walked.
  // Both vectors share one index, which kept uses too.
  for (GList* item = webkit_context_menu_get_items(menu); item != nullptr; item = item->next) {
    auto* entry = static_cast<WebKitContextMenuItem*>(item->data);
    items.push_back(entry);
    actions.push_back(webkit_context_menu_item_is_separator(entry) ? WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION
                                                                   : webkit_context_menu_item_get_stock_action(entry));
  }
  const std::vector<bool> kept = kept_menu_items(actions, kInspectInMenu);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!kept[i]) webkit_context_menu_remove(menu, items[i]);
  }
  return webkit_context_menu_get_n_items(menu) == 0 ? TRUE : FALSE;  // TRUE: nothing is shown
}

}  // namespace

// One pass, with a separator held back until a later item confirms it. Back, sep, Copy, sep, sep,
// Reload, Paste, sep keeps only Copy, the separator right after it, and Paste.
std::vector<bool> kept_menu_items(std::span<const WebKitContextMenuAction> items, bool inspect) {
  std::vector<bool> kept(items.size(), false);
  std::size_t last_kept = items.size();  // index of the last kept item that is no separator
  bool separator_waiting = false;
  std::size_t waiting_at = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const WebKitContextMenuAction action = items[i];
    if (action == WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION) {
      // Kept only once an item after it stays too, and only after one before it did.
      if (last_kept != items.size() && !separator_waiting) {
        separator_waiting = true;
        waiting_at = i;
      }
      continue;
    }
    // A dropped item leaves separator_waiting as it is, so the separators on either side of it
    // collapse into one.
    if (is_page_navigation(action) || (action == WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT && !inspect)) continue;
    if (separator_waiting) kept[waiting_at] = true;
    separator_waiting = false;
    kept[i] = true;
    last_kept = i;
  }
  return kept;
}

void tidy_context_menu(WebKitWebView* view) { connect(view, "context-menu", on_context_menu, nullptr); }

}  // namespace tol_vane_desktop_lib::shell
