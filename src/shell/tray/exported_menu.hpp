#pragma once
// The tray menu exported on the session bus as a dbusmenu, which panels draw themselves.
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>

#include <map>
#include <string>
#include <vector>

#include "shell/tray/gio_ptr.hpp"
#include "shell/tray/tray.hpp"
#include "shell/tray/tray_callbacks.hpp"

namespace tol_vane_desktop_lib::shell {

class ExportedMenu {
 public:
  // `callbacks` must outlive the menu. Export happens once the server has the bus.
  ExportedMenu(const char* object_path, const std::vector<TrayMenuItem>& items,
               const TrayCallbacks& callbacks);
  ~ExportedMenu();
  ExportedMenu(const ExportedMenu&) = delete;
  ExportedMenu& operator=(const ExportedMenu&) = delete;

 private:
  static void on_item_activated(DbusmenuMenuitem* item, guint timestamp, gpointer self);

  const TrayCallbacks& callbacks_;
  GObjectPtr<DbusmenuMenuitem> root_;
  GObjectPtr<DbusmenuServer> server_;
  // dbusmenu knows items by number; the owner knows them by name.
  std::map<int, std::string> ids_;
};

// dbusmenu labels mark a mnemonic with "_"; doubling shows the text as written.
std::string dbusmenu_label(const std::string& text);

}  // namespace tol_vane_desktop_lib::shell
