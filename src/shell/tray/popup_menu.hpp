#pragma once
// The tray menu as a GtkMenu, popped up by the tray itself at the pointer.
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/tray/tray.hpp"
#include "shell/tray/tray_callbacks.hpp"

namespace tol_vane_desktop_lib::shell {

class PopupMenu {
 public:
  // `callbacks` must outlive the menu.
  PopupMenu(const std::vector<TrayMenuItem>& items, const TrayCallbacks& callbacks);
  ~PopupMenu();
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  // With no event that triggered it (a D-Bus call), at the pointer's current position.
  void popup_at_pointer();
  // From a toolkit event handler, which GTK reads the position and the grab from.
  void popup_for_current_event();

 private:
  struct Slot {
    const TrayCallbacks* callbacks;
    std::string id;
  };
  static void on_activate(GtkMenuItem* item, gpointer slot);

  GtkWidget* menu_;
  std::vector<std::unique_ptr<Slot>> slots_;
};

}  // namespace tol_vane_desktop_lib::shell
