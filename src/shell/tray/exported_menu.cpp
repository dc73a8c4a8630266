/*
 * Turns the tray items into a flat dbusmenu tree, publishes it at the given object path and routes
 * activations back to the owner. An activated entry carries only its number; ids_ maps that to the
 * item's own id, which goes to the menu callback.
 */
#include "shell/tray/exported_menu.hpp"

namespace tol_vane_desktop_lib::shell {

ExportedMenu::ExportedMenu(const char* object_path, const std::vector<TrayMenuItem>& items,
                           const TrayCallbacks& callbacks)
    : callbacks_(callbacks),
      root_(dbusmenu_menuitem_new_with_id(0)),
      server_(dbusmenu_server_new(object_path)) {
  dbusmenu_menuitem_property_set(root_.get(), DBUSMENU_MENUITEM_PROP_CHILD_DISPLAY,
                                 DBUSMENU_MENUITEM_CHILD_DISPLAY_SUBMENU);
  // Id 0 is the root, so entries count from 1. Disabled ones use up a number too: with the second
  // of three disabled, ids_ holds 1 and 3.
  int next_id = 1;
  for (const TrayMenuItem& item : items) {
    const int id = next_id++;
    GObjectPtr<DbusmenuMenuitem> entry{dbusmenu_menuitem_new_with_id(id)};
    dbusmenu_menuitem_property_set(entry.get(), DBUSMENU_MENUITEM_PROP_LABEL,
                                   dbusmenu_label(item.text).c_str());
    dbusmenu_menuitem_property_set_bool(entry.get(), DBUSMENU_MENUITEM_PROP_ENABLED, item.enabled);
    // A panel never sends clicks for a disabled entry; one that does is not obeyed.
    if (item.enabled) {
      ids_.emplace(id, item.id);
      connect(entry.get(), DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED, &ExportedMenu::on_item_activated, this);
    }
    // The root takes its own reference, so the entry survives the end of this pass.
    dbusmenu_menuitem_child_append(root_.get(), entry.get());
  }
  dbusmenu_server_set_root(server_.get(), root_.get());
}

ExportedMenu::~ExportedMenu() {
  // The server may still hold the items after this object is gone.
  for (GList* child = dbusmenu_menuitem_get_children(root_.get()); child != nullptr; child = child->next) {
    g_signal_handlers_disconnect_by_data(child->data, this);
  }
}

void ExportedMenu::on_item_activated(DbusmenuMenuitem* item, guint, gpointer self) {
  auto* menu = static_cast<ExportedMenu*>(self);
  auto found = menu->ids_.find(dbusmenu_menuitem_get_id(item));
  if (found != menu->ids_.end()) menu->callbacks_.menu(found->second);
}

// Turns "a_b" into "a__b". Going byte by byte is fine for UTF-8, where no multi-byte character
// contains "_".
std::string dbusmenu_label(const std::string& text) {
  std::string label;
  label.reserve(text.size());
  for (char c : text) {
    if (c == '_') label += '_';
    label += c;
  }
  return label;
}

}  // namespace tol_vane_desktop_lib::shell
