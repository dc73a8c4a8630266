/*
 * Decides which shell service commands a window may call, from a constant table that gives each
 * service its list of commands. check_grant requires the main window's label, then is_granted
 * splits the command name into service and command and looks both up exactly. The listing
 * functions read the same table, so what they report is what is enforced.
 */
#include "manifest/grants.hpp"

#include <algorithm>
#include <array>

#include "manifest/main_window.hpp"
#include "types/excerpt.hpp"

namespace tol_vane_desktop_lib::manifest {
namespace {

constexpr std::string_view kServicePrefix = "plugin:";

// Keep the count equal to the number of names. Too many names fail to compile, but too few leave
// empty views at the end, and an empty view would grant "plugin:app|". The same holds for the
// arrays below.
constexpr std::array<std::string_view, 7> kApp{
    "name", "version", "identifier", "bundle_type", "shell_version", "register_listener", "remove_listener"};
constexpr std::array<std::string_view, 3> kAutostart{"is_enabled", "enable", "disable"};
// No "save": the page may not open a save dialog.
constexpr std::array<std::string_view, 4> kDialog{"ask", "confirm", "message", "open"};
constexpr std::array<std::string_view, 4> kEvent{"emit", "emit_to", "listen", "unlisten"};
constexpr std::array<std::string_view, 4> kHttp{"fetch", "fetch_send", "fetch_read_body", "fetch_cancel"};
constexpr std::array<std::string_view, 5> kImage{"new", "from_bytes", "from_path", "rgba", "size"};
constexpr std::array<std::string_view, 22> kMenu{
    "new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup", "create_default",
    "set_as_app_menu", "set_as_window_menu", "set_as_windows_menu", "set_as_help_menu", "text", "set_text",
    "is_enabled", "set_enabled", "is_checked", "set_checked", "set_accelerator", "set_icon"};
constexpr std::array<std::string_view, 2> kOpener{"open_url", "reveal_item_in_dir"};
constexpr std::array<std::string_view, 8> kPath{"basename", "dirname",   "extname", "is_absolute",
                                                "join",     "normalize", "resolve", "resolve_directory"};
constexpr std::array<std::string_view, 1> kResources{"close"};
// A grant covers the command name alone; its arguments are not looked at here.
constexpr std::array<std::string_view, 5> kShell{"execute", "spawn", "stdin_write", "kill", "open"};
constexpr std::array<std::string_view, 11> kTray{
    "new", "get_by_id", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu", "set_title",
    "set_tooltip", "set_visible", "set_show_menu_on_left_click", "set_temp_dir_path"};
constexpr std::array<std::string_view, 4> kWebview{"get_all_webviews", "webview_position", "webview_size",
                                                   "internal_toggle_devtools"};
constexpr std::array<std::string_view, 26> kWindow{
    "get_all_windows", "available_monitors", "current_monitor", "primary_monitor", "monitor_from_point",
    "cursor_position", "inner_position", "outer_position", "inner_size", "outer_size", "scale_factor",
    "title", "theme", "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused",
    "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable", "is_minimized", "is_resizable",
    "is_visible", "toggle_maximize"};

// Each row views one of the arrays above, which must therefore have static storage. Service names
// must be unique: the lookup stops at the first match, so a second row for a service would be
// listed but never granted.
constexpr std::array<ServiceGrant, 14> kGrants{{
    {"app", kApp},
    {"autostart", kAutostart},
    {"dialog", kDialog},
    {"event", kEvent},
    {"http", kHttp},
    {"image", kImage},
    {"menu", kMenu},
    {"opener", kOpener},
    {"path", kPath},
    {"resources", kResources},
    {"shell", kShell},
    {"tray", kTray},
    {"webview", kWebview},
    {"window", kWindow},
}};

bool is_granted(std::string_view command_name) {
  // Must come before the substr below, which throws when the name is shorter than the prefix.
  if (!is_shell_service_call(command_name)) return false;
  const std::string_view rest = command_name.substr(kServicePrefix.size());
  // Splits at the first bar, so "plugin:event|emit_to" gives "event" and "emit_to". A further bar
  // stays in the command: "plugin:app|name|x" looks for "name|x" and is refused.
  const auto bar = rest.find('|');
  if (bar == std::string_view::npos) return false;
  const std::string_view service = rest.substr(0, bar);
  const std::string_view command = rest.substr(bar + 1);
  const auto grant = std::find_if(kGrants.begin(), kGrants.end(),
                                  [&](const ServiceGrant& g) { return g.service == service; });
  return grant != kGrants.end() &&
         std::find(grant->commands.begin(), grant->commands.end(), command) != grant->commands.end();
}

}  // namespace

std::span<const ServiceGrant> granted_services() { return kGrants; }

std::vector<std::string> granted_command_names() {
  std::vector<std::string> names;
  for (const ServiceGrant& grant : kGrants) {
    for (std::string_view command : grant.commands) {
      names.push_back(std::string(kServicePrefix) + std::string(grant.service) + "|" + std::string(command));
    }
  }
  return names;
}

// Only the prefix counts: a bare "plugin:" is a service call too, and is_granted then refuses it
// for lack of a bar.
bool is_shell_service_call(std::string_view command_name) { return command_name.starts_with(kServicePrefix); }

Result<void> check_grant(std::string_view window_label, std::string_view command_name) {
  // A wrong window and an ungranted name end in the same message, so the caller cannot tell the
  // two apart.
  if (window_label == kMainWindowLabel && is_granted(command_name)) return {};
  return err("Command " + excerpt(command_name) + " not allowed by ACL");
}

}  // namespace tol_vane_desktop_lib::manifest
