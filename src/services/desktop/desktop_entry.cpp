/*
 * Builds the login entry's text and decides from such text whether it is active. Writing applies
 * two layers of escaping to the program, first the Exec quoting and then the file format's string
 * escapes; the order matters, since the second must also cover backslashes added by the first.
 */
#include "services/desktop/desktop_entry.hpp"

#include <sstream>

namespace tol_vane_desktop_lib::services::desktop_entry {
namespace {

// Any of these forces quotes. "%" is not among them because it is doubled with or without quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// The file format's escapes for a string value, applied after the Exec quoting.
std::string escape_string_value(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// Also strips "\r", so files with CRLF line endings compare equal.
std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

// `/opt/50%` becomes `/opt/50%%` without quotes. `/a$b` is quoted to `"/a\$b"` and stands in the
// file as `"/a\\$b"`. An empty program gives `""`.
std::string exec_value(std::string_view program) {
  const bool quote = program.empty() || program.find_first_of(kReserved) != std::string_view::npos;
  std::string argument;
  if (quote) argument += '"';
  for (const char c : program) {
    if (c == '%') {
      argument += "%%";
      continue;
    }
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) argument += '\\';
    argument += c;
  }
  if (quote) argument += '"';
  return escape_string_value(argument);
}

std::string autostart_entry(std::string_view name, std::string_view program) {
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Name=" + escape_string_value(name) + "\n";
  text += "Exec=" + exec_value(program) + "\n";
  text += "X-GNOME-Autostart-enabled=true\n";
  return text;
}

bool starts_at_login(std::string_view entry_text) {
  std::istringstream lines{std::string(entry_text)};
  bool in_entry = false;
  for (std::string raw; std::getline(lines, raw);) {
    const std::string_view line = trim(raw);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // Keys in other groups are skipped until this header comes again.
      in_entry = line == "[Desktop Entry]";
      continue;
    }
    if (!in_entry) continue;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = trim(line.substr(0, eq));
    const std::string_view value = trim(line.substr(eq + 1));
    // Either key alone is enough to switch the entry off, and the comparison is case-sensitive.
    if (key == "Hidden" && value == "true") return false;
    if (key == "X-GNOME-Autostart-enabled" && value == "false") return false;
  }
  // Text without either key counts as enabled, even when it is empty.
  return true;
}

}  // namespace tol_vane_desktop_lib::services::desktop_entry
