/*
 * Answers window and webview commands by reading GTK, GDK and WebKit state when the call arrives.
 * Commands that act or take arguments are matched by name first, and the other window commands are
 * looked up in a table of functions that need nothing but the window. Each call is settled once
 * through its resolver, with an unknown command rejected. GDK measures in application pixels while
 * the replies carry device pixels, so sizes and positions are multiplied by the scale factor on
 * the way out and a point from the page is divided on the way in.
 */
#include "shell/window_service.hpp"

#include <functional>
#include <map>
#include <string_view>

#include "manifest/main_window.hpp"

namespace tol_vane_desktop_lib::shell {
namespace {

using services::ServiceCall;

Json point(int x, int y) { return {{"x", x}, {"y", y}}; }
Json size(int width, int height) { return {{"width", width}, {"height", height}}; }

// A null monitor gives an empty Json(), so callers can pass on whatever GDK returned. Geometry is
// scaled by the monitor's own factor, not the window's: at scale 2, a 1920x1080 monitor at x =
// 1920 is reported as 3840x2160 at x = 3840. The work area is the part left over by panels and
// docks.
Json describe_monitor(GdkMonitor* monitor) {
  if (monitor == nullptr) return Json();
  GdkRectangle geometry{};
  GdkRectangle work{};
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &work);
  const int scale = gdk_monitor_get_scale_factor(monitor);
  const char* model = gdk_monitor_get_model(monitor);
  return {{"name", model != nullptr ? Json(model) : Json()},
          {"size", size(geometry.width * scale, geometry.height * scale)},
          {"position", point(geometry.x * scale, geometry.y * scale)},
          {"workArea",
           {{"position", point(work.x * scale, work.y * scale)},
            {"size", size(work.width * scale, work.height * scale)}}},
          {"scaleFactor", scale}};
}

// The GdkWindow exists only once the widget is realized. Before that the state has no flags set,
// so the queries built on it answer false rather than pass null to GDK.
GdkWindowState window_state(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk != nullptr ? gdk_window_get_state(gdk) : GdkWindowState{};
}

using Query = std::function<Json(GtkWindow*)>;

// Built on the first call and kept for the life of the program. The string_view keys point at
// string literals, so they stay valid; a key made from a temporary string would dangle.
const std::map<std::string_view, Query>& window_queries() {
  static const std::map<std::string_view, Query> queries{
      {"get_all_windows", [](GtkWindow*) { return Json::array({manifest::kMainWindowLabel}); }},
      {"title", [](GtkWindow* w) { return Json(gtk_window_get_title(w) ? gtk_window_get_title(w) : ""); }},
      {"scale_factor", [](GtkWindow* w) { return Json(gtk_widget_get_scale_factor(GTK_WIDGET(w))); }},
      {"inner_size",
       [](GtkWindow* w) {
         const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w));
         int width = 0, height = 0;
         // The client size without the window manager's frame; outer_size is the one that includes
         // it.
         gtk_window_get_size(w, &width, &height);
         return size(width * scale, height * scale);
       }},
      {"outer_size",
       [](GtkWindow* w) {
         const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w));
         GdkRectangle frame{};
         // An unrealized window has no frame to measure, and the zeroed rectangle gives a size of
         // 0 by 0.
         if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w))) gdk_window_get_frame_extents(gdk, &frame);
         return size(frame.width * scale, frame.height * scale);
       }},
      {"inner_position",
       [](GtkWindow* w) {
         const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w));
         int x = 0, y = 0;
         // The origin is where the client area starts in root coordinates, inside any title bar;
         // it stays 0, 0 until the window is realized.
         if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w))) gdk_window_get_origin(gdk, &x, &y);
         return point(x * scale, y * scale);
       }},
      {"outer_position",
       [](GtkWindow* w) {
         const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w));
         int x = 0, y = 0;
         gtk_window_get_position(w, &x, &y);
         return point(x * scale, y * scale);
       }},
      {"theme",
       [](GtkWindow*) {
         // Must be a gboolean: g_object_get writes a full int through the pointer, which would
         // overrun a C++ bool. The answer follows this process's GTK dark preference, not the name
         // of the theme.
         gboolean dark = FALSE;
         g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
         return Json(dark ? "dark" : "light");
       }},
      {"is_always_on_top",
       [](GtkWindow* w) { return Json((window_state(w) & GDK_WINDOW_STATE_ABOVE) != 0); }},
      {"is_closable", [](GtkWindow* w) { return Json(gtk_window_get_deletable(w) != FALSE); }},
      {"is_decorated", [](GtkWindow* w) { return Json(gtk_window_get_decorated(w) != FALSE); }},
      {"is_enabled", [](GtkWindow* w) { return Json(gtk_widget_get_sensitive(GTK_WIDGET(w)) != FALSE); }},
      {"is_focused", [](GtkWindow* w) { return Json(gtk_window_is_active(w) != FALSE); }},
      {"is_fullscreen",
       [](GtkWindow* w) { return Json((window_state(w) & GDK_WINDOW_STATE_FULLSCREEN) != 0); }},
      {"is_maximizable", [](GtkWindow* w) { return Json(gtk_window_get_resizable(w) != FALSE); }},
      {"is_maximized", [](GtkWindow* w) { return Json(gtk_window_is_maximized(w) != FALSE); }},
      {"is_minimizable", [](GtkWindow*) { return Json(true); }},
      {"is_minimized",
       [](GtkWindow* w) { return Json((window_state(w) & GDK_WINDOW_STATE_ICONIFIED) != 0); }},
      {"is_resizable", [](GtkWindow* w) { return Json(gtk_window_get_resizable(w) != FALSE); }},
      {"is_visible", [](GtkWindow* w) { return Json(gtk_widget_get_visible(GTK_WIDGET(w)) != FALSE); }},
      {"available_monitors",
       [](GtkWindow* w) {
         GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(w));
         Json monitors = Json::array();
         for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
           monitors.push_back(describe_monitor(gdk_display_get_monitor(display, i)));
         }
         return monitors;
       }},
      {"current_monitor",
       [](GtkWindow* w) {
         // Only a realized window can be matched to a monitor; until then the reply is empty.
         GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
         return gdk != nullptr
                    ? describe_monitor(gdk_display_get_monitor_at_window(gdk_window_get_display(gdk), gdk))
                    : Json();
       }},
      {"primary_monitor",
       [](GtkWindow* w) {
         // GDK returns null when no monitor is set as primary, which describe_monitor turns into
         // an empty reply.
         return describe_monitor(gdk_display_get_primary_monitor(gtk_widget_get_display(GTK_WIDGET(w))));
       }},
      {"cursor_position",
       [](GtkWindow* w) {
         GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(w)));
         // Without a seat or a pointer the reply is 0, 0 and not an error. The position is in root
         // coordinates, scaled by this window's factor.
         int x = 0, y = 0;
         if (GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr) {
           gdk_device_get_position(pointer, nullptr, &x, &y);
         }
         const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w));
         return point(x * scale, y * scale);
       }},
  };
  return queries;
}

}  // namespace

void WindowService::call_window(ServiceCall call) {
  if (call.command == "toggle_maximize") {
    // Maximising is a request to the window manager, so the reply below can go out before the
    // state has changed, and is_maximized may still give the old answer right after it.
    if (gtk_window_is_maximized(window_)) {
      gtk_window_unmaximize(window_);
    } else {
      gtk_window_maximize(window_);
    }
    call.resolver.resolve(Json());
    return;
  }
  if (call.command == "monitor_from_point") {
    auto x_arg = services::optional_arg(call.args, "x", "plugin:window|monitor_from_point", 0.0);
    auto y_arg = services::optional_arg(call.args, "y", "plugin:window|monitor_from_point", 0.0);
    // When both arguments are bad, the error for x is the one reported.
    if (!x_arg || !y_arg) return call.resolver.reject(!x_arg ? x_arg.error() : y_arg.error());
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    // The fraction is dropped before the whole-number division: at scale 2, x = 3841.7 becomes
    // 3841 and then 1920. The scale is the window's, since the monitor isn't known yet.
    const int x = static_cast<int>(*x_arg) / scale;
    const int y = static_cast<int>(*y_arg) / scale;
    // For a point outside every monitor GDK picks a nearby one.
    call.resolver.resolve(describe_monitor(gdk_display_get_monitor_at_point(display, x, y)));
    return;
  }
  const auto& queries = window_queries();
  if (const auto found = queries.find(call.command); found != queries.end()) {
    // The query runs here and now on the calling thread, which GTK requires to be the main one.
    call.resolver.resolve(found->second(window_));
    return;
  }
  call.resolver.reject("Command plugin:window|" + call.command + " not found");
}

void WindowService::call_webview(ServiceCall call) {
  // Taken from the view, as the position and size below are measured on that widget.
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(view_));
  if (call.command == "get_all_webviews") {
    call.resolver.resolve(
        Json::array({{{"label", manifest::kMainWindowLabel}, {"windowLabel", manifest::kMainWindowLabel}}}));
  } else if (call.command == "webview_position") {
    int x = 0, y = 0;
    // Maps the view's top left corner into the window's coordinates, so the result is relative to
    // the window and not to the screen.
    gtk_widget_translate_coordinates(GTK_WIDGET(view_), GTK_WIDGET(window_), 0, 0, &x, &y);
    call.resolver.resolve(point(x * scale, y * scale));
  } else if (call.command == "webview_size") {
    // The allocated size is what layout last gave the view, which can differ from any size it
    // asked for.
    call.resolver.resolve(size(gtk_widget_get_allocated_width(GTK_WIDGET(view_)) * scale,
                               gtk_widget_get_allocated_height(GTK_WIDGET(view_)) * scale));
  } else if (call.command == "internal_toggle_devtools") {
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(view_);
    // The inspector has a web view of its own only while it is loaded, so a null here means closed
    // and the toggle opens it.
    if (webkit_web_inspector_get_web_view(inspector) != nullptr) {
      webkit_web_inspector_close(inspector);
    } else {
      webkit_web_inspector_show(inspector);
    }
    call.resolver.resolve(Json());
  } else {
    call.resolver.reject("Command plugin:webview|" + call.command + " not found");
  }
}

}  // namespace tol_vane_desktop_lib::shell
