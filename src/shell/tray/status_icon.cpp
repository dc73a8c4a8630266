// GtkStatusIcon is deprecated, and the only way to reach an XEmbed tray from GTK 3. Everything
// deprecated stays in this file; it goes when the desktops without a StatusNotifierWatcher do.
#include "shell/tray/status_icon.hpp"

#include <gtk/gtk.h>

#include <optional>

#include "shell/tray/gio_ptr.hpp"
#include "shell/tray/popup_menu.hpp"
#include "shell/tray/tray_callbacks.hpp"

namespace tol_vane_desktop_lib::shell {

namespace {

std::optional<MouseButton> mouse_button(guint button) {
  switch (button) {
    case 1: return MouseButton::Left;
    case 2: return MouseButton::Middle;
    case 3: return MouseButton::Right;
    default: return std::nullopt;
  }
}

G_GNUC_BEGIN_IGNORE_DEPRECATIONS

class StatusIcon final : public Tray {
 public:
  StatusIcon(TrayOptions options, GdkPixbuf* image)
      : menu_on_left_click_(options.menu_on_left_click),
        callbacks_(options),
        menu_(options.menu, callbacks_),
        icon_(gtk_status_icon_new_from_pixbuf(image)) {
    gtk_status_icon_set_name(icon_.get(), options.id.c_str());
    gtk_status_icon_set_title(icon_.get(), options.title.c_str());
    gtk_status_icon_set_tooltip_text(icon_.get(), options.tooltip.c_str());
    // Presses and releases carry the button and its state; "activate" and "popup-menu"
    // follow a press unless its handler claims it, which ours never does.
    connect(icon_.get(), "button-press-event", &StatusIcon::on_button, this);
    connect(icon_.get(), "button-release-event", &StatusIcon::on_button, this);
    connect(icon_.get(), "activate", &StatusIcon::on_activate, this);
    connect(icon_.get(), "popup-menu", &StatusIcon::on_popup_menu, this);
    gtk_status_icon_set_visible(icon_.get(), TRUE);
  }

  ~StatusIcon() override {
    g_signal_handlers_disconnect_by_data(icon_.get(), this);
    gtk_status_icon_set_visible(icon_.get(), FALSE);
  }

  bool uses_status_notifier() const override { return false; }
  // Many desktops have no XEmbed tray at all, and then the icon is never embedded.
  bool shown() const override { return gtk_status_icon_is_embedded(icon_.get()) != FALSE; }

 private:
  static gboolean on_button(GtkStatusIcon*, GdkEventButton* event, gpointer self) {
    if (auto delivered = icon_event(*event)) static_cast<StatusIcon*>(self)->callbacks_.icon(*delivered);
    return FALSE;
  }

  static std::optional<TrayIconEvent> icon_event(const GdkEventButton& event) {
    const std::optional<MouseButton> button = mouse_button(event.button);
    if (!button) return std::nullopt;
    TrayIconEvent out;
    out.button = *button;
    out.x = static_cast<int>(event.x_root);
    out.y = static_cast<int>(event.y_root);
    switch (event.type) {
      case GDK_BUTTON_PRESS: out.state = ButtonState::Down; return out;
      case GDK_2BUTTON_PRESS:
        out.kind = TrayIconEvent::Kind::DoubleClick;
        out.state = ButtonState::Down;
        return out;
      case GDK_BUTTON_RELEASE: out.state = ButtonState::Up; return out;
      default: return std::nullopt;  // triple presses
    }
  }

  // The left click itself was already delivered by the press and release handlers.
  static void on_activate(GtkStatusIcon*, gpointer self) {
    auto* tray = static_cast<StatusIcon*>(self);
    if (tray->menu_on_left_click_) tray->menu_.popup_for_current_event();
  }

  static void on_popup_menu(GtkStatusIcon*, guint, guint, gpointer self) {
    static_cast<StatusIcon*>(self)->menu_.popup_for_current_event();
  }

  bool menu_on_left_click_;
  TrayCallbacks callbacks_;
  PopupMenu menu_;
  GObjectPtr<GtkStatusIcon> icon_;
};

G_GNUC_END_IGNORE_DEPRECATIONS

}  // namespace

std::unique_ptr<Tray> create_status_icon(TrayOptions options, GdkPixbuf* icon) {
  return std::make_unique<StatusIcon>(std::move(options), icon);
}

}  // namespace tol_vane_desktop_lib::shell
