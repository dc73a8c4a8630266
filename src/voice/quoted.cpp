/*
 * Puts text in double quotes for log lines, so that a"b is shown as "a\"b", and joins such items
 * into a bracketed list; an empty list gives [].
 */
#include "voice/quoted.hpp"

namespace tol_vane_desktop_lib::voice {

std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string debug_list(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += debug_quoted(items[i]);
  }
  return out + "]";
}

}  // namespace tol_vane_desktop_lib::voice
