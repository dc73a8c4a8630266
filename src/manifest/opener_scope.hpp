#pragma once
// The URLs the page may hand to the system's handler (opener `open_url`).
#include <span>
#include <string_view>

namespace tol_vane_desktop_lib::manifest {

std::span<const std::string_view> opener_scope_patterns();

// Matched with the scheme lower-cased; "*" matches anything, "/" included. A URL with
// whitespace or control characters, or without a scheme, is refused.
bool opener_url_allowed(std::string_view url);

}  // namespace tol_vane_desktop_lib::manifest
