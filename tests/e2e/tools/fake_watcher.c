/* A stand-in for a desktop panel's org.kde.StatusNotifierWatcher on the session bus. It owns the
 * watcher name, accepts every RegisterStatusNotifierItem and prints the item's bus name on a line
 * of its own, so a test can then call the item (Activate, its dbusmenu) with gdbus.
 *
 * An item may register with its bus name or with an object path; for a path the bus name printed
 * is the caller's unique name. Once the name is owned it writes "ready" to standard error; if the
 * name is taken or lost it exits 1. It runs until it is killed.
 *
 * With --no-host it says that no host is registered: a watcher whose panel draws nothing. */
#include <gio/gio.h>

#include <stdio.h>
#include <stdlib.h>

static const char kWatcherName[] = "org.kde.StatusNotifierWatcher";
static const char kWatcherPath[] = "/StatusNotifierWatcher";

static const char kInterfaceXml[] =
    "<node>"
    " <interface name='org.kde.StatusNotifierWatcher'>"
    "  <method name='RegisterStatusNotifierItem'><arg name='service' type='s' direction='in'/></method>"
    "  <method name='RegisterStatusNotifierHost'><arg name='service' type='s' direction='in'/></method>"
    "  <property name='RegisteredStatusNotifierItems' type='as' access='read'/>"
    "  <property name='IsStatusNotifierHostRegistered' type='b' access='read'/>"
    "  <property name='ProtocolVersion' type='i' access='read'/>"
    "  <signal name='StatusNotifierItemRegistered'><arg type='s'/></signal>"
    "  <signal name='StatusNotifierItemUnregistered'><arg type='s'/></signal>"
    "  <signal name='StatusNotifierHostRegistered'/>"
    " </interface>"
    "</node>";

static GPtrArray *items; /* owned strings: the bus names registered so far */
static gboolean host_registered = TRUE;

static void on_method_call(GDBusConnection *bus, const gchar *sender, const gchar *path, const gchar *interface,
                           const gchar *method, GVariant *args, GDBusMethodInvocation *invocation, gpointer data) {
  (void)path;
  (void)data;
  if (g_strcmp0(method, "RegisterStatusNotifierItem") == 0) {
    const gchar *service = NULL;
    g_variant_get(args, "(&s)", &service);
    const gchar *name = service[0] == '/' ? sender : service;
    g_ptr_array_add(items, g_strdup(name));
    printf("%s\n", name);
    fflush(stdout);
    g_dbus_connection_emit_signal(bus, NULL, kWatcherPath, interface, "StatusNotifierItemRegistered",
                                  g_variant_new("(s)", name), NULL);
  }
  /* A host registration needs no bookkeeping: this watcher claims a host or none from the start. */
  g_dbus_method_invocation_return_value(invocation, NULL);
}

static GVariant *on_get_property(GDBusConnection *bus, const gchar *sender, const gchar *path,
                                 const gchar *interface, const gchar *property, GError **error, gpointer data) {
  (void)bus;
  (void)sender;
  (void)path;
  (void)interface;
  (void)data;
  if (g_strcmp0(property, "RegisteredStatusNotifierItems") == 0) {
    return g_variant_new_strv((const gchar *const *)items->pdata, (gssize)items->len);
  }
  /* Items only show themselves when some host is there to draw them. */
  if (g_strcmp0(property, "IsStatusNotifierHostRegistered") == 0) return g_variant_new_boolean(host_registered);
  if (g_strcmp0(property, "ProtocolVersion") == 0) return g_variant_new_int32(0);
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
  return NULL;
}

static void on_bus_acquired(GDBusConnection *bus, const gchar *name, gpointer data) {
  (void)name;
  GDBusNodeInfo *node = data;
  static const GDBusInterfaceVTable vtable = {on_method_call, on_get_property, NULL, {0}};
  GError *error = NULL;
  if (g_dbus_connection_register_object(bus, kWatcherPath, node->interfaces[0], &vtable, NULL, NULL, &error) == 0) {
    fprintf(stderr, "fake watcher: cannot export %s: %s\n", kWatcherPath, error->message);
    exit(1);
  }
}

static void on_name_acquired(GDBusConnection *bus, const gchar *name, gpointer data) {
  (void)bus;
  (void)name;
  (void)data;
  fprintf(stderr, "ready\n");
  fflush(stderr);
}

static void on_name_lost(GDBusConnection *bus, const gchar *name, gpointer data) {
  (void)bus;
  (void)data;
  fprintf(stderr, "fake watcher: cannot own %s (no session bus, or another watcher runs)\n", name);
  exit(1);
}

int main(int argc, char **argv) {
  if (argc > 1 && g_strcmp0(argv[1], "--no-host") == 0) host_registered = FALSE;
  GError *error = NULL;
  GDBusNodeInfo *node = g_dbus_node_info_new_for_xml(kInterfaceXml, &error);
  if (node == NULL) {
    fprintf(stderr, "fake watcher: %s\n", error->message);
    return 1;
  }
  items = g_ptr_array_new_with_free_func(g_free);
  g_bus_own_name(G_BUS_TYPE_SESSION, kWatcherName, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, on_bus_acquired,
                 on_name_acquired, on_name_lost, node, NULL);
  g_main_loop_run(g_main_loop_new(NULL, FALSE));
  return 0;
}
