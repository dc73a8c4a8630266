#pragma once
// How the voice lines show paths and lists: in double quotes, with quotes and backslashes escaped.
#include <string>
#include <string_view>
#include <vector>

namespace tol_vane_desktop_lib::voice {

std::string debug_quoted(std::string_view text);

// ["a", "b"]
std::string debug_list(const std::vector<std::string>& items);

}  // namespace tol_vane_desktop_lib::voice
