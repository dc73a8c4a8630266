#include "manifest/http_scope.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "manifest/glob.hpp"
#include "utils/text.hpp"

namespace tol_vane_desktop_lib::manifest {
namespace {

constexpr std::array<std::string_view, 10> kPatterns{
    "https://**",
    "http://**",
    "http://localhost:*",
    "http://127.0.0.1:*",
    "http://localhost:18060/**",
    "http://localhost:18061/**",
    "http://localhost:18062/**",
    "http://localhost:18063/**",
    "http://localhost:18064/**",
    "http://localhost:7726/**",
};


bool is_name_host_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
}

bool is_ip_literal_char(char c) {
  return (c >= 'a' && c <= 'f') || (c >= '0' && c <= '9') || c == ':' || c == '.';
}

// "[v6]" or a plain name; ASCII only, so no host can turn into another one once a client
// maps or decodes it.
bool is_valid_host(std::string_view host) {
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    return std::all_of(host.begin() + 1, host.end() - 1, is_ip_literal_char);
  }
  return !host.empty() && std::all_of(host.begin(), host.end(), is_name_host_char);
}

// ":<digits>" (possibly no digits, meaning no port) or nothing; the port as a plain number.
std::optional<std::string> port_part(std::string_view after_host) {
  if (after_host.empty() || after_host == ":") return std::string();
  if (after_host.front() != ':') return std::nullopt;
  unsigned long port = 0;
  for (char c : after_host.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + static_cast<unsigned long>(c - '0');
    if (port > 65535) return std::nullopt;
  }
  return ":" + std::to_string(port);
}

// The form patterns are matched against, or nullopt when the text is no http(s) URL with a host.
std::optional<std::string> scope_form(std::string_view url) {
  // A backslash is refused too: URL parsers in browsers read it as "/", others as a plain
  // character, so the host a pattern saw might not be the host the request reaches.
  if (utils::has_control_or_space(url) || url.find('\\') != std::string_view::npos) return std::nullopt;
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string scheme = utils::ascii_lower(url.substr(0, colon));
  if (scheme != "http" && scheme != "https") return std::nullopt;
  std::string_view rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return std::nullopt;
  rest.remove_prefix(2);

  const auto authority_end = std::min(rest.find_first_of("/?#"), rest.size());
  std::string_view authority = rest.substr(0, authority_end);
  std::string_view tail = rest.substr(authority_end);
  tail = tail.substr(0, tail.find('#'));  // the fragment never leaves the page

  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  const auto host_end = authority.starts_with('[') ? authority.find(']') + 1 : authority.find(':');
  if (host_end == 0) return std::nullopt;  // nothing before the port, or "[" without "]"
  const std::string host = utils::ascii_lower(authority.substr(0, host_end));
  if (!is_valid_host(host)) return std::nullopt;
  const auto port = port_part(host_end < authority.size() ? authority.substr(host_end) : std::string_view());
  if (!port) return std::nullopt;

  return scheme + "://" + host + *port + std::string(tail);
}

}  // namespace

std::span<const std::string_view> http_scope_patterns() { return kPatterns; }

bool url_in_http_scope(std::string_view url, std::span<const std::string_view> patterns) {
  const auto form = scope_form(url);
  return form && std::any_of(patterns.begin(), patterns.end(), [&](std::string_view pattern) {
           return glob_matches(pattern, *form, SingleStar::stops_at_slash);
         });
}

bool http_url_allowed(std::string_view url) { return url_in_http_scope(url, kPatterns); }

}  // namespace tol_vane_desktop_lib::manifest
