/*
 * Tells whether a URL may go to the system's handler: its characters and scheme are checked first,
 * then it is matched against a short list of patterns, one for each permitted scheme.
 */
#include "manifest/opener_scope.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "manifest/glob.hpp"
#include "utils/text.hpp"

namespace tol_vane_desktop_lib::manifest {
namespace {

constexpr std::array<std::string_view, 4> kPatterns{"mailto:*", "tel:*", "http://*", "https://*"};

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_scheme_char(char c) {
  return is_alpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

std::span<const std::string_view> opener_scope_patterns() { return kPatterns; }

bool opener_url_allowed(std::string_view url) {
  if (utils::has_control_or_space(url)) return false;
  const auto colon = url.find(':');
  // An empty scheme is refused here, so scheme.front() below has a character to read.
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view scheme = url.substr(0, colon);
  if (!is_alpha(scheme.front()) || !std::all_of(scheme.begin(), scheme.end(), is_scheme_char)) return false;

  const std::string form = utils::ascii_lower(scheme) + std::string(url.substr(colon));
  return std::any_of(kPatterns.begin(), kPatterns.end(), [&](std::string_view pattern) {
    return glob_matches(pattern, form, SingleStar::crosses_slash);
  });
}

}  // namespace tol_vane_desktop_lib::manifest
