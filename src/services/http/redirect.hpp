#pragma once
// How a fetch moves on after a redirect answer: where to, and with which method, body and headers.
#include <optional>
#include <string>
#include <string_view>

#include "services/http/fetch_config.hpp"

namespace tol_vane_desktop_lib::services::http {

// 301, 302, 303, 307 and 308; other 3xx answers (304 Not Modified, ...) are final.
bool is_redirect_status(long status);

// A Location header's target as an absolute URL, resolved against the URL that answered;
// nothing when it names no URL at all.
std::optional<std::string> resolve_location(std::string_view base, std::string_view location);

// The request for `target` after `current` was answered with `status`, changed as browsers change
// it: 301 and 302 turn POST into GET, 303 turns everything but GET and HEAD into GET, and such a
// GET drops the body and the headers describing it; credentials are not carried to another origin.
FetchConfig redirected_request(const FetchConfig& current, long status, std::string target);

}  // namespace tol_vane_desktop_lib::services::http
