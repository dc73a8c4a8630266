/*
 * Turns the page's untyped JSON for a fetch into a FetchConfig, or into an error text naming the
 * first field that fails. parse_fetch_config checks the URL against the scope first, then runs one
 * small parser per field, and fills the result only once all of them have succeeded. Absent or
 * null optional fields take defaults, while a wrong type is an error. The helpers for scope,
 * tokens and header names sit outside the anonymous namespace because redirect handling needs the
 * same rules.
 */
#include "services/http/fetch_config.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "manifest/http_scope.hpp"
#include "types/excerpt.hpp"
#include "utils/base64.hpp"
#include "utils/text.hpp"

namespace tol_vane_desktop_lib::services::http {
namespace {

// A day: far beyond any real connect, and small enough for curl's long.
constexpr double kLongestConnectTimeoutMs = 86'400'000;

// Methods a browser's fetch upper-cases, and those it refuses outright.
constexpr std::array<std::string_view, 6> kNormalisedMethods{"DELETE",  "GET",  "HEAD",
                                                             "OPTIONS", "POST", "PUT"};
constexpr std::array<std::string_view, 3> kForbiddenMethods{"CONNECT", "TRACE", "TRACK"};

// How a message is framed and how the connection is used belong to curl, which sets them from the
// body and the URL; a page's own value would contradict them. Browsers drop these silently too.
constexpr std::array<std::string_view, 9> kTransportHeaders{"Connection", "Content-Length",    "Expect",
                                                            "Host",       "Keep-Alive",        "TE",
                                                            "Trailer",    "Transfer-Encoding", "Upgrade"};

// Spaces, control characters, colons and bytes above 127 all fail, so neither a method nor a
// header name that passes can break the request line or header it is written into.
bool is_tchar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string_view trim_http_whitespace(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "post" becomes "POST", but "patch" stays "patch", because only the methods in kNormalisedMethods
// change case; others are case-sensitive and go out as written.
Result<std::string> parse_method(const Json& config) {
  if (!config.contains("method") || config["method"].is_null()) return std::string("GET");
  if (!config["method"].is_string()) return err("method must be a string");
  const std::string method = config["method"].get<std::string>();
  if (!is_token(method)) return err("invalid method: " + excerpt(method));
  const std::string upper = ascii_upper(method);
  // The upper-cased copy is compared, so "trace" is refused just like "TRACE".
  if (std::find(kForbiddenMethods.begin(), kForbiddenMethods.end(), upper) != kForbiddenMethods.end()) {
    return err("method not allowed: " + excerpt(method));
  }
  if (std::find(kNormalisedMethods.begin(), kNormalisedMethods.end(), upper) != kNormalisedMethods.end())
    return upper;
  return method;
}

// Keeps the page's order and repeated names. One bad pair fails the whole list.
Result<Headers> parse_headers(const Json& config) {
  Headers headers;
  if (!config.contains("headers") || config["headers"].is_null()) return headers;
  const Json& list = config["headers"];
  if (!list.is_array()) return err("headers must be a list of [name, value] pairs");
  for (const Json& pair : list) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
      return err("headers must be a list of [name, value] pairs");
    }
    const std::string name = pair[0].get<std::string>();
    const std::string value = pair[1].get<std::string>();
    if (!is_token(name)) return err("invalid header name: " + excerpt(name));
    // The length 3 is given explicitly because the view would otherwise stop at the NUL and leave
    // it out of the search. A CR or LF inside a value would start a new header line.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
      return err("invalid header value for " + excerpt(name));
    }
    const bool transport = std::any_of(kTransportHeaders.begin(), kTransportHeaders.end(),
                                       [&](std::string_view owned) { return same_header_name(name, owned); });
    // A transport header is dropped only after its name and value have passed the checks, so a
    // malformed one is still an error.
    if (!transport) headers.emplace_back(name, std::string(trim_http_whitespace(value)));
  }
  return headers;
}

// A null pointer stands for no body at all; decoded bytes live in a shared, constant string, so
// copies of the config share one buffer.
Result<std::shared_ptr<const std::string>> parse_body(const Json& config) {
  if (!config.contains("data") || config["data"].is_null()) return std::shared_ptr<const std::string>();
  if (!config["data"].is_string()) return err("data must be Base64 text or null");
  auto bytes = utils::base64_decode(config["data"].get_ref<const std::string&>());
  if (!bytes) return err("data must be Base64 text or null");
  return std::make_shared<const std::string>(bytes->begin(), bytes->end());
}

Result<std::chrono::milliseconds> parse_connect_timeout(const Json& config) {
  if (!config.contains("connectTimeout") || config["connectTimeout"].is_null()) return kDefaultConnectTimeout;
  const Json& value = config["connectTimeout"];
  // Written as a negated comparison so that NaN, for which every comparison is false, is refused
  // too.
  if (!value.is_number() || !(value.get<double>() > 0))
    return err("connectTimeout must be a positive number of milliseconds");
  // Rounding up keeps 0.4 from becoming 0, which curl would read as its own default timeout. The
  // cap applies before the cast, since converting a double too large for long long is undefined:
  // 1e300 ends as 86400000.
  const double ms = std::min(std::ceil(value.get<double>()), kLongestConnectTimeoutMs);
  return std::chrono::milliseconds(static_cast<long long>(ms));
}

// A request for 25 is lowered to 10 without an error, and 0 is kept as a real choice. Numbers
// written as floats, such as 2.0, are refused.
Result<int> parse_max_redirections(const Json& config) {
  if (!config.contains("maxRedirections") || config["maxRedirections"].is_null()) return kMaxRedirections;
  const Json& value = config["maxRedirections"];
  if (!value.is_number_integer() || value.get<long long>() < 0) {
    return err("maxRedirections must be a whole number, 0 or more");
  }
  // The minimum is taken as long long, so a huge value is cut to the cap before it is narrowed to
  // int.
  return static_cast<int>(std::min<long long>(value.get<long long>(), kMaxRedirections));
}

}  // namespace

// The empty check matters because all_of is true for an empty range.
bool is_token(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), is_tchar);
}

bool same_header_name(std::string_view a, std::string_view b) {
  return utils::ascii_lower(a) == utils::ascii_lower(b);
}

bool has_header(const Headers& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& header) { return same_header_name(header.first, name); });
}

// Shared by check_fetch_url and the redirect path, so a Location that cannot be resolved reads the
// same to the page as one outside the scope.
std::string scope_refusal(std::string_view url) {
  return "url not allowed on the configured scope: " + excerpt(url);
}

Result<void> check_fetch_url(std::string_view url) {
  if (!manifest::http_url_allowed(url)) return err(scope_refusal(url));
  return {};
}

Result<FetchConfig> parse_fetch_config(const Json& args) {
  if (!args.is_object() || !args.contains("clientConfig") || !args["clientConfig"].is_object()) {
    return err("clientConfig must be an object");
  }
  const Json& config = args["clientConfig"];
  if (!config.contains("url") || !config["url"].is_string()) return err("url must be a string");

  FetchConfig fetch;
  fetch.url = config["url"].get<std::string>();
  // Checked before the other fields, so a refused URL is the error reported even when the method
  // or headers are wrong as well.
  if (auto allowed = check_fetch_url(fetch.url); !allowed) return err(allowed.error());
  auto method = parse_method(config);
  if (!method) return err(method.error());
  auto headers = parse_headers(config);
  if (!headers) return err(headers.error());
  auto body = parse_body(config);
  if (!body) return err(body.error());
  auto connect_timeout = parse_connect_timeout(config);
  if (!connect_timeout) return err(connect_timeout.error());
  auto max_redirections = parse_max_redirections(config);
  if (!max_redirections) return err(max_redirections.error());

  fetch.method = std::move(*method);
  // As in a browser's fetch: without this rule curl would have to pick between the method and the body.
  if (fetch.method == "GET" || fetch.method == "HEAD") {
    // parse_method has already upper-cased "get" and "head", so the exact comparison above is
    // enough. A body that decodes to zero bytes is tolerated and turned into no body.
    if (*body && !(*body)->empty()) return err("a GET or HEAD request cannot have a body");
    body->reset();
  }
  fetch.headers = std::move(*headers);
  fetch.body = std::move(*body);
  fetch.connect_timeout = *connect_timeout;
  fetch.max_redirections = *max_redirections;
  return fetch;
}

}  // namespace tol_vane_desktop_lib::services::http
