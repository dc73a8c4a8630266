#pragma once
// The XDG desktop entry that starts the application at login, written and read as text.
#include <string>
#include <string_view>

namespace tol_vane_desktop_lib::services::desktop_entry {

// `program` as the value of an Exec key: quoted when it holds a reserved character, with `"`, `` ` ``,
// `$` and `\` escaped inside the quotes, "%" doubled, and then the string escapes of the file format
// applied (so one backslash in the path is four in the file).
std::string exec_value(std::string_view program);

// The whole entry: [Desktop Entry], Type=Application, Name, Exec (no arguments),
// X-GNOME-Autostart-enabled=true.
std::string autostart_entry(std::string_view name, std::string_view program);

// False when the [Desktop Entry] group says Hidden=true or X-GNOME-Autostart-enabled=false.
bool starts_at_login(std::string_view entry_text);

}  // namespace tol_vane_desktop_lib::services::desktop_entry
