#pragma once
#include <string_view>

namespace tol_vane_desktop_lib::services::http {

// The standard reason phrase of an HTTP status ("Not Found" for 404), empty for a status without one.
// HTTP/2 and later carry no phrase on the wire, and the page's error texts show one.
std::string_view reason_phrase(long status);

}  // namespace tol_vane_desktop_lib::services::http
