#pragma once
#include <string_view>

namespace tol_vane_desktop_lib::system {

// The one rule for addresses from the update manifest that are handed to the desktop's browser: an
// absolute http or https URL with a host, without spaces or control characters. Anything else
// (file:, javascript:, a bare path, an option-like "-x") could make the handler run or open
// something other than a web page.
bool is_web_address(std::string_view url);

}  // namespace tol_vane_desktop_lib::system
