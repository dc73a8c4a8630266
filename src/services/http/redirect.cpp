/*
 * Works out the request that follows a redirect answer. `resolve_location` turns a Location value
 * into an absolute URL with curl's parser, and `redirected_request` copies the current request,
 * adapts it to the status and points it at the target. Scheme, host and port are compared to
 * decide whether the Authorization header goes along.
 */
#include "services/http/redirect.hpp"

#include <algorithm>
#include <array>
#include <tuple>

#include "services/http/curl_handles.hpp"
#include "utils/text.hpp"

namespace tol_vane_desktop_lib::services::http {
namespace {

constexpr std::array<std::string_view, 4> kBodyHeaders{"Content-Encoding", "Content-Language",
                                                       "Content-Location", "Content-Type"};

std::optional<std::string> url_part(CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, flags) != CURLUE_OK) return std::nullopt;
  // curl hands over an allocated string; it gets an owner before the copy, so a copy that throws
  // does not leak it.
  CurlText owned(text);
  return std::string(owned.get());
}

using Origin = std::tuple<std::string, std::string, std::string>;

std::optional<Origin> origin_of(std::string_view url) {
  CurlUrl handle(curl_url());
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  auto scheme = url_part(handle.get(), CURLUPART_SCHEME);
  auto host = url_part(handle.get(), CURLUPART_HOST);
  // The flag fills in the scheme's own port, so an https URL without a port and the same one with
  // :443 count as one origin.
  auto port = url_part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || !port) return std::nullopt;
  return Origin{utils::ascii_lower(*scheme), utils::ascii_lower(*host), *port};
}

// 307 and 308 reach the last line and give false: a POST answered with 307 stays a POST with its
// body, while 302 makes it a GET. A PUT answered with 302 stays a PUT.
bool turns_into_get(long status, std::string_view method) {
  if (status == 303) return method != "GET" && method != "HEAD";
  return (status == 301 || status == 302) && method == "POST";
}

}  // namespace

bool is_redirect_status(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::optional<std::string> resolve_location(std::string_view base, std::string_view location) {
  CurlUrl handle(curl_url());
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, std::string(base).c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  // Setting a URL on a handle that holds one resolves it relative to the old one. Any scheme is
  // accepted here so that the scope check, not the parser, is what refuses "file:" and the like;
  // spaces and bytes outside ASCII are percent-encoded, as a browser does.
  const unsigned flags = CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE | CURLU_ALLOW_SPACE;
  if (curl_url_set(handle.get(), CURLUPART_URL, std::string(location).c_str(), flags) != CURLUE_OK) {
    return std::nullopt;
  }
  return url_part(handle.get(), CURLUPART_URL);
}

FetchConfig redirected_request(const FetchConfig& current, long status, std::string target) {
  FetchConfig next = current;
  if (turns_into_get(status, current.method)) {
    next.method = "GET";
    next.body.reset();
    std::erase_if(next.headers, [](const auto& header) {
      return std::any_of(kBodyHeaders.begin(), kBodyHeaders.end(),
                         [&](std::string_view name) { return same_header_name(header.first, name); });
    });
  }
  const auto from = origin_of(current.url);
  // The test for an empty `from` is needed because two empty optionals compare equal: without it,
  // two URLs that both fail to parse would pass as the same origin and keep the header.
  if (!from || from != origin_of(target)) {
    std::erase_if(next.headers,
                  [](const auto& header) { return same_header_name(header.first, "Authorization"); });
  }
  next.url = std::move(target);
  return next;
}

}  // namespace tol_vane_desktop_lib::services::http
