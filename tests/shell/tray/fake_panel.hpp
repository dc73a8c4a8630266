#pragma once
// A private session bus and a fake desktop panel on it: it owns the StatusNotifierWatcher name,
// records registrations, and calls tray items the way a panel does. All calls are asynchronous
// and wait by spinning the default main context, because the tray answers on that context too.
#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "shell/tray/gio_ptr.hpp"

namespace tolvane_test {

using tol_vane_desktop_lib::shell::GObjectPtr;
using tol_vane_desktop_lib::shell::GVariantPtr;

// True when `done` became true within `limit`.
bool spin_until(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::milliseconds{60000});
// For checks that something does not happen.
void spin_for(std::chrono::milliseconds span);

// A dbus-daemon of its own; DBUS_SESSION_BUS_ADDRESS points at it while it lives.
class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  std::string address() const;

 private:
  GObjectPtr<GTestDBus> bus_;
};

struct BusReply {
  GVariantPtr value;  // null on an error
  std::string error;
};

class FakePanel {
 public:
  explicit FakePanel(const std::string& bus_address);
  ~FakePanel();
  FakePanel(const FakePanel&) = delete;
  FakePanel& operator=(const FakePanel&) = delete;

  // Own or give up org.kde.StatusNotifierWatcher, as a panel does when it starts or quits.
  void start_watcher();
  void stop_watcher();
  // The service names items registered, oldest first.
  const std::vector<std::string>& registrations() const { return registrations_; }

  // `args` is consumed when floating.
  BusReply call(const std::string& destination, const char* path, const char* interface, const char* method,
                GVariant* args);
  bool name_has_owner(const std::string& name);

 private:
  static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                             GVariant* args, GDBusMethodInvocation* invocation, gpointer self);

  GObjectPtr<GDBusConnection> connection_;
  guint watcher_object_ = 0;
  std::vector<std::string> registrations_;
};

}  // namespace tolvane_test
