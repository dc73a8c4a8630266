#pragma once
// The URLs the page may fetch through the HTTP bridge (all four fetch commands), and the
// redirect targets such a fetch may follow.
#include <span>
#include <string_view>

namespace tol_vane_desktop_lib::manifest {

std::span<const std::string_view> http_scope_patterns();

// Only an absolute http or https URL with a host, without whitespace, control characters
// or backslashes, is matched, and then in a rebuilt form: scheme and host lower-cased,
// user info left out (the host is where the request goes), the port as a plain number,
// then the path and query as given ("http://localhost:018062/a?b" is matched as
// "http://localhost:18062/a?b"). In patterns "**" matches anything and "*" stops at "/".
bool url_in_http_scope(std::string_view url, std::span<const std::string_view> patterns);

// url_in_http_scope with http_scope_patterns(): the one check every fetch goes through.
bool http_url_allowed(std::string_view url);

}  // namespace tol_vane_desktop_lib::manifest
