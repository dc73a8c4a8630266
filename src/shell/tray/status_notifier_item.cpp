/*
 * Puts the tray icon on the session bus as a StatusNotifierItem and turns a panel's method calls
 * into click callbacks and menu popups. The factory builds the item, then start() exports the
 * object, claims a bus name and watches for the watcher, whose appearance triggers registration.
 * Property reads are answered from the stored options and from pixmaps prepared in the
 * constructor. The menu exists twice: exported for panels that draw it themselves, and as a GTK
 * popup for calls that ask the item to show it. If start() fails, the destructor undoes just the
 * steps that were completed.
 */
#include "shell/tray/status_notifier_item.hpp"

#include <unistd.h>

#include <atomic>
#include <string>

#include "logger/logger.hpp"
#include "shell/tray/exported_menu.hpp"
#include "shell/tray/icon_image.hpp"
#include "shell/tray/popup_menu.hpp"
#include "shell/tray/tray_callbacks.hpp"

namespace tol_vane_desktop_lib::shell {

namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
// Limits each blocking call. shown() can make two in a row, so it may hold its caller for about
// four seconds.
constexpr int kBusTimeoutMs = 2000;

// GDBus checks incoming calls against this description before the handlers run. A property or
// method added here also needs its branch in property() or answer().
constexpr const char* kItemInterfaceXml = R"xml(
<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

// Blocks until the reply, an error or the timeout. A null result means `error` was set, which
// includes a reply of another type than `reply_type`; otherwise the caller owns the result.
GVariant* call_bus_daemon(GDBusConnection* bus, const char* method, GVariant* args, const char* reply_type,
                          GError** error) {
  return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", method, args, G_VARIANT_TYPE(reply_type),
                                     G_DBUS_CALL_FLAGS_NONE, kBusTimeoutMs, nullptr, error);
}

// The name the watcher is given; unique per item for the life of the process.
std::string next_item_name() {
  // Process 1234 gets names ending in "-1234-1", then "-1234-2". The atomic counter keeps them
  // distinct across threads too.
  static std::atomic<unsigned> counter{0};
  return "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

// Without queueing, the daemon answers at once when another connection holds the name. That is a
// successful call with a result other than 1, hence the second check.
Result<void> own_name(GDBusConnection* bus, const std::string& name) {
  constexpr guint32 kDoNotQueue = 4;
  constexpr guint32 kPrimaryOwner = 1;
  GError* error = nullptr;
  GVariantPtr reply{
      call_bus_daemon(bus, "RequestName", g_variant_new("(su)", name.c_str(), kDoNotQueue), "(u)", &error)};
  if (!reply) return error_from("tray: cannot own the name " + name, error);
  guint32 result = 0;
  g_variant_get(reply.get(), "(u)", &result);
  if (result != kPrimaryOwner) return err("tray: the name " + name + " is taken");
  return {};
}

// A failed call, a timeout or a value that is not a boolean all count as no host.
bool host_registered(GDBusConnection* bus) {
  GVariantPtr reply{g_dbus_connection_call_sync(
      bus, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NONE, kBusTimeoutMs, nullptr, nullptr)};
  if (!reply) return false;
  GVariant* inner = nullptr;
  g_variant_get(reply.get(), "(v)", &inner);
  // Unpacking "v" hands out a new reference, which needs an owner of its own beside the reply.
  GVariantPtr value{inner};
  return g_variant_is_of_type(value.get(), G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value.get()) != FALSE;
}

class StatusNotifierItem final : public Tray {
 public:
  // Both menus are built from options_.menu, so the list must still be in options_ after
  // callbacks_ has been set up. The pixmap value arrives floating; sinking it makes it owned here
  // and reusable for every read of the property.
  StatusNotifierItem(GDBusConnection* bus, TrayOptions options, GdkPixbuf* icon)
      : options_(std::move(options)),
        callbacks_(options_),
        bus_(G_DBUS_CONNECTION(g_object_ref(bus))),
        pixmaps_(g_variant_ref_sink(icon_pixmaps(icon))),
        popup_(options_.menu, callbacks_),
        exported_(kMenuPath, options_.menu, callbacks_),
        cancellable_(g_cancellable_new()) {}

  ~StatusNotifierItem() override {
    // A registration still under way then ends as cancelled, which on_registered passes over
    // without a warning.
    g_cancellable_cancel(cancellable_.get());
    // The watch and the exported object both carry `this`, so they must end before the members go.
    // An id of 0 means start() did not get that far.
    if (watch_id_ != 0) g_bus_unwatch_name(watch_id_);
    if (object_id_ != 0) g_dbus_connection_unregister_object(bus_.get(), object_id_);
    if (!name_.empty()) {
      // Sent without waiting for an answer, so destruction does not block on the bus.
      g_dbus_connection_call(bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus", "ReleaseName", g_variant_new("(s)", name_.c_str()),
                             nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    }
  }

  bool uses_status_notifier() const override { return true; }
  // A watcher alone draws nothing; it also has to say that some host (a panel) is registered.
  bool shown() const override {
    // A failed query counts as not shown. The host is asked about only when a watcher exists.
    auto watcher = status_notifier_watcher_present(bus_.get());
    return watcher && *watcher && host_registered(bus_.get());
  }

  // The order matters: the object is exported before the name is claimed, so whoever learns the
  // name finds the object there. Registration comes last because it sends that name.
  Result<void> start() {
    GError* error = nullptr;
    GDBusNodeInfoPtr node{g_dbus_node_info_new_for_xml(kItemInterfaceXml, &error)};
    if (!node) return error_from("tray: bad item interface", error);
    // There is no setter, as the properties in the XML are all read-only.
    static const GDBusInterfaceVTable vtable{
        &StatusNotifierItem::on_method_call, &StatusNotifierItem::on_get_property, nullptr, {}};
    object_id_ = g_dbus_connection_register_object(bus_.get(), kItemPath, node->interfaces[0], &vtable, this,
                                                   nullptr, &error);
    if (object_id_ == 0) return error_from("tray: cannot export the item", error);

    std::string name = next_item_name();
    if (auto owned = own_name(bus_.get(), name); !owned) return err(owned.error());
    // Stored only once owned, since the destructor releases whatever name it finds here.
    name_ = std::move(name);

    // Also fires at once when a watcher runs now, which makes the first registration.
    watch_id_ =
        g_bus_watch_name_on_connection(bus_.get(), kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                       &StatusNotifierItem::on_watcher_appeared, nullptr, this, nullptr);
    return {};
  }

 private:
  // Runs again each time the watcher's name gets an owner, so a restarted panel gets the icon
  // back.
  static void on_watcher_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer self) {
    static_cast<StatusNotifierItem*>(self)->register_with_watcher();
  }

  // Asynchronous, so a slow watcher does not hold up the event loop. Only the bus name is sent;
  // the watcher looks for the object at the standard path, which kItemPath must match.
  void register_with_watcher() {
    g_dbus_connection_call(bus_.get(), kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                           g_variant_new("(s)", name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                           cancellable_.get(), &StatusNotifierItem::on_registered, nullptr);
  }

  // Deliberately given no `this`: a reply may arrive after the item is gone.
  static void on_registered(GObject* bus, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    GVariantPtr reply{g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error)};
    GErrorPtr failure{error};
    if (reply || g_error_matches(failure.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
    // error_from takes ownership, so the error is released to it rather than freed twice.
    logger::warn("tray", error_from("the panel refused the tray icon", failure.release()).message);
  }

  static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                             GVariant* args, GDBusMethodInvocation* invocation, gpointer self) {
    // The callbacks and any popup run before the reply is sent, so a caller that waits also waits
    // for them. The methods return nothing, hence the empty reply.
    static_cast<StatusNotifierItem*>(self)->answer(method, args);
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  void answer(std::string_view method, GVariant* args) {
    // Scroll carries an integer and a string, which the "(ii)" below cannot unpack; the other
    // three methods carry two integers.
    if (method == "Scroll") return;
    gint x = 0;
    gint y = 0;
    g_variant_get(args, "(ii)", &x, &y);
    if (method == "Activate") {
      // The click is reported before a menu opens. Its coordinates are the panel's, whereas the
      // popup finds the pointer itself.
      callbacks_.click(MouseButton::Left, x, y);
      if (options_.menu_on_left_click) popup_.popup_at_pointer();
    } else if (method == "SecondaryActivate") {
      callbacks_.click(MouseButton::Middle, x, y);
    } else if (method == "ContextMenu") {
      callbacks_.click(MouseButton::Right, x, y);
      popup_.popup_at_pointer();
    }
  }

  static GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                   const gchar* property, GError** error, gpointer self) {
    return static_cast<StatusNotifierItem*>(self)->property(property, error);
  }

  // GDBus takes over the returned value. For an unknown name the result is null and `error` is
  // set, as GDBus requires one of the two.
  GVariant* property(std::string_view name, GError** error) const {
    if (name == "Category") return g_variant_new_string("ApplicationStatus");
    if (name == "Id") return g_variant_new_string(options_.id.c_str());
    if (name == "Title") return g_variant_new_string(options_.title.c_str());
    if (name == "Status") return g_variant_new_string("Active");
    if (name == "IconName") return g_variant_new_string("");
    // Shares the value built in the constructor. The extra reference is the one GDBus drops, so
    // pixmaps_ stays valid for the next read.
    if (name == "IconPixmap") return g_variant_ref(pixmaps_.get());
    if (name == "ToolTip") {
      // An empty array has no element to take its type from, so the type is given. The tooltip
      // text goes in the title field.
      return g_variant_new("(s@a(iiay)ss)", "", g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0),
                           options_.tooltip.c_str(), "");
    }
    // The same flag makes Activate open the popup, so panels that read it and panels that just
    // call Activate agree on the left click.
    if (name == "ItemIsMenu") return g_variant_new_boolean(options_.menu_on_left_click);
    if (name == "Menu") return g_variant_new_object_path(kMenuPath);
    // A string_view need not end in a zero byte, which "%s" relies on, so the name is copied
    // first.
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s",
                std::string{name}.c_str());
    return nullptr;
  }

  TrayOptions options_;  // the texts and flags; its handlers have moved into callbacks_
  // Both menus refer to this member, so it must stay declared before them: it is then built
  // earlier and destroyed later.
  TrayCallbacks callbacks_;
  GObjectPtr<GDBusConnection> bus_;
  GVariantPtr pixmaps_;
  PopupMenu popup_;
  ExportedMenu exported_;
  GObjectPtr<GCancellable> cancellable_;
  std::string name_;
  guint object_id_ = 0;
  guint watch_id_ = 0;
};

}  // namespace

// Asks the bus daemon, not the watcher. An error means the question itself failed; false means the
// bus answered that nobody owns the name.
Result<bool> status_notifier_watcher_present(GDBusConnection* bus) {
  GError* error = nullptr;
  GVariantPtr reply{call_bus_daemon(bus, "NameHasOwner", g_variant_new("(s)", kWatcherName), "(b)", &error)};
  if (!reply) return error_from("tray: cannot ask the session bus for a panel", error);
  gboolean present = FALSE;
  g_variant_get(reply.get(), "(b)", &present);
  return present != FALSE;
}

Result<std::unique_ptr<Tray>> create_status_notifier_item(GDBusConnection* bus, TrayOptions options,
                                                          GdkPixbuf* icon) {
  // On the heap before start(), because the registrations made there keep the item's address.
  auto item = std::make_unique<StatusNotifierItem>(bus, std::move(options), icon);
  if (auto started = item->start(); !started) return err(started.error());
  return std::unique_ptr<Tray>{std::move(item)};
}

}  // namespace tol_vane_desktop_lib::shell
