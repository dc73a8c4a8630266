#include "shell/tray/popup_menu.hpp"

#include <memory>

#include "shell/tray/gio_ptr.hpp"

namespace tol_vane_desktop_lib::shell {

PopupMenu::PopupMenu(const std::vector<TrayMenuItem>& items, const TrayCallbacks& callbacks)
    : menu_(GTK_WIDGET(g_object_ref_sink(gtk_menu_new()))) {
  for (const TrayMenuItem& item : items) {
    // Plain labels: an underscore in the text is shown, not taken as a mnemonic.
    GtkWidget* entry = gtk_menu_item_new_with_label(item.text.c_str());
    gtk_widget_set_sensitive(entry, item.enabled);
    auto& slot = slots_.emplace_back(std::make_unique<Slot>(Slot{&callbacks, item.id}));
    connect(entry, "activate", &PopupMenu::on_activate, slot.get());
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_), entry);
  }
  gtk_widget_show_all(menu_);
}

PopupMenu::~PopupMenu() {
  gtk_widget_destroy(menu_);
  g_object_unref(menu_);
}

void PopupMenu::on_activate(GtkMenuItem*, gpointer slot) {
  const auto* target = static_cast<const Slot*>(slot);
  target->callbacks->menu(target->id);
}

namespace gtk_workaround {

// GTK takes the grab and the position from the event that opened a menu and warns when there
// is none, as for a menu asked for over D-Bus. A press at the pointer stands in for that event
// for as long as GTK 3 needs one.
GdkEvent* press_at(GdkWindow* root, GdkDevice* pointer, int x, int y) {
  GdkEvent* event = gdk_event_new(GDK_BUTTON_PRESS);
  event->button.window = GDK_WINDOW(g_object_ref(root));
  event->button.send_event = TRUE;
  event->button.time = GDK_CURRENT_TIME;
  event->button.x = event->button.x_root = x;
  event->button.y = event->button.y_root = y;
  event->button.button = GDK_BUTTON_SECONDARY;
  gdk_event_set_device(event, pointer);
  return event;
}

}  // namespace gtk_workaround

void PopupMenu::popup_at_pointer() {
  GdkDisplay* display = gtk_widget_get_display(menu_);
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  if (pointer == nullptr) return;  // nothing to open a menu with
  GdkScreen* screen = nullptr;
  GdkRectangle at{0, 0, 1, 1};
  gdk_device_get_position(pointer, &screen, &at.x, &at.y);
  GdkWindow* root = gdk_screen_get_root_window(screen);
  std::unique_ptr<GdkEvent, decltype(&gdk_event_free)> trigger{
      gtk_workaround::press_at(root, pointer, at.x, at.y), &gdk_event_free};
  gtk_menu_popup_at_rect(GTK_MENU(menu_), root, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                         trigger.get());
}

void PopupMenu::popup_for_current_event() { gtk_menu_popup_at_pointer(GTK_MENU(menu_), nullptr); }

}  // namespace tol_vane_desktop_lib::shell
