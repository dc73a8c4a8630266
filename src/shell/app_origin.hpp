#pragma once
// The page's own origin, tolvane://localhost/. No GTK here, so the rules built on it can be tested
// without a display.
#include <string_view>

namespace tol_vane_desktop_lib::shell {

inline constexpr std::string_view kScheme = "tolvane";
inline constexpr std::string_view kAppOrigin = "tolvane://localhost";

// True when `uri` is a page of the app's own origin.
bool is_app_origin(std::string_view uri);

}  // namespace tol_vane_desktop_lib::shell
