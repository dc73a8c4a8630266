/*
 * Plays the panel's side of the tray protocol on the test's own thread. The watcher object is set
 * up with the connection, while owning the watcher name is a separate step, so a test can start
 * and stop the panel at will. Registrations come in through on_method_call whenever the default
 * main context is spun, and call() spins it until its reply lands. A failed connection, a failed
 * daemon call or a missing reply throws, but an error reply from the called side is returned to
 * the test. The bus must outlive the panel.
 */
#include "fake_panel.hpp"

#include <stdexcept>

namespace tolvane_test {

namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";

// GDBus checks incoming arguments against this description before it calls the handler, so
// on_method_call can unpack one string without checking.
constexpr const char* kWatcherXml = R"xml(
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  </interface>
</node>)xml";

// The bus daemon answers on its own, so these calls may block.
GVariantPtr call_bus_daemon(GDBusConnection* connection, const char* method, GVariant* args) {
  GError* error = nullptr;
  GVariantPtr reply{g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", method, args, nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error)};
  if (!reply) throw std::runtime_error(tol_vane_desktop_lib::shell::error_from(method, error).message);
  return reply;
}

}  // namespace

// The condition is tested before the deadline, so one that already holds succeeds even with a
// limit of zero.
bool spin_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // A blocking iteration could sleep past the deadline when no event comes, so this one only
    // polls; the short sleep keeps an idle wait from using a whole core.
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

// The condition never holds, so the full span passes while events are still dispatched.
void spin_for(std::chrono::milliseconds span) {
  spin_until([] { return false; }, span);
}

PrivateBus::PrivateBus() : bus_(g_test_dbus_new(G_TEST_DBUS_NONE)) { g_test_dbus_up(bus_.get()); }

PrivateBus::~PrivateBus() {
  // Lets the last replies and name-watch teardowns drop their hold on the shared connection,
  // which g_test_dbus_down waits for.
  spin_for(std::chrono::milliseconds{50});
  g_test_dbus_down(bus_.get());
}

std::string PrivateBus::address() const { return g_test_dbus_get_bus_address(bus_.get()); }

FakePanel::FakePanel(const std::string& bus_address) {
  GError* error = nullptr;
  // A connection of its own, not the shared one from g_bus_get, so closing it affects nobody else.
  // The message-bus flag makes GDBus say hello to the daemon and get a unique name.
  connection_.reset(g_dbus_connection_new_for_address_sync(
      bus_address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error));
  if (!connection_)
    throw std::runtime_error(tol_vane_desktop_lib::shell::error_from("panel bus", error).message);

  tol_vane_desktop_lib::shell::GDBusNodeInfoPtr node{g_dbus_node_info_new_for_xml(kWatcherXml, nullptr)};
  static const GDBusInterfaceVTable vtable{&FakePanel::on_method_call, nullptr, nullptr, {}};
  // The object is in place before the name is owned, so whoever reacts to the name can call it at
  // once. It holds a plain pointer to this panel.
  watcher_object_ = g_dbus_connection_register_object(connection_.get(), "/StatusNotifierWatcher",
                                                      node->interfaces[0], &vtable, this, nullptr, nullptr);
}

FakePanel::~FakePanel() {
  // Unregistering comes first so that no call can reach a panel that is being destroyed.
  g_dbus_connection_unregister_object(connection_.get(), watcher_object_);
  g_dbus_connection_close_sync(connection_.get(), nullptr, nullptr);
}

void FakePanel::start_watcher() {
  GVariantPtr reply =
      call_bus_daemon(connection_.get(), "RequestName", g_variant_new("(su)", kWatcherName, 4u));
  guint32 result = 0;
  g_variant_get(reply.get(), "(u)", &result);
  if (result != 1) throw std::runtime_error("the watcher name is taken");
}

// Only the name goes; the connection, the object and the recorded registrations stay, so
// start_watcher can follow.
void FakePanel::stop_watcher() {
  call_bus_daemon(connection_.get(), "ReleaseName", g_variant_new("(s)", kWatcherName));
}

void FakePanel::on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                               GVariant* args, GDBusMethodInvocation* invocation, gpointer self) {
  const gchar* service = nullptr;
  // The string is borrowed from `args`; emplace_back makes the copy that outlasts the call.
  g_variant_get(args, "(&s)", &service);
  static_cast<FakePanel*>(self)->registrations_.emplace_back(service);
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

BusReply FakePanel::call(const std::string& destination, const char* path, const char* interface,
                         const char* method, GVariant* args) {
  struct Pending {
    bool done = false;
    BusReply reply;
  } pending;
  // A synchronous call would block the very thread the tray has to answer on.
  g_dbus_connection_call(
      connection_.get(), destination.c_str(), path, interface, method, args, nullptr, G_DBUS_CALL_FLAGS_NONE,
      5000, nullptr,
      [](GObject* connection, GAsyncResult* result, gpointer data) {
        auto* target = static_cast<Pending*>(data);
        GError* error = nullptr;
        target->reply.value.reset(
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, &error));
        if (error != nullptr)
          target->reply.error = tol_vane_desktop_lib::shell::error_from("call", error).message;
        target->done = true;
      },
      &pending);
  // The wait is longer than the call's own 5000 ms timeout, so the callback, which writes into
  // this stack frame, normally runs before the wait gives up.
  if (!spin_until([&] { return pending.done; }, std::chrono::milliseconds{6000})) {
    throw std::runtime_error(std::string{"no reply to "} + method);
  }
  return std::move(pending.reply);
}

// The daemon answers this, not the owner, so it also works once the item is gone.
bool FakePanel::name_has_owner(const std::string& name) {
  GVariantPtr reply = call_bus_daemon(connection_.get(), "NameHasOwner", g_variant_new("(s)", name.c_str()));
  gboolean owned = FALSE;
  g_variant_get(reply.get(), "(b)", &owned);
  return owned != FALSE;
}

}  // namespace tolvane_test
