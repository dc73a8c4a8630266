#include "manifest/opener_scope.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "manifest/glob.hpp"

namespace tol_vane_desktop_lib::manifest {
namespace {

constexpr std::array<std::string_view, 4> kPatterns{"mailto:*", "tel:*", "http://*", "https://*"};

bool is_refused_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= 0x20 || byte == 0x7f;
}

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_scheme_char(char c) {
  return is_alpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::span<const std::string_view> opener_scope_patterns() { return kPatterns; }

bool opener_url_allowed(std::string_view url) {
  if (std::any_of(url.begin(), url.end(), is_refused_byte)) return false;
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view scheme = url.substr(0, colon);
  if (!is_alpha(scheme.front()) || !std::all_of(scheme.begin(), scheme.end(), is_scheme_char)) return false;

  std::string form(url);
  std::transform(form.begin(), form.begin() + static_cast<std::ptrdiff_t>(colon), form.begin(), lower);
  return std::any_of(kPatterns.begin(), kPatterns.end(), [&](std::string_view pattern) {
    return glob_matches(pattern, form, SingleStar::crosses_slash);
  });
}

}  // namespace tol_vane_desktop_lib::manifest
