/*
 * Turns the path part of a URL into an asset path in one pass, so a decoded "%" is not decoded
 * again: "%2541" becomes "/%41".
 */
#include "manifest/url_path.hpp"

namespace tol_vane_desktop_lib::manifest {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> asset_path_from_url(std::string_view url_path) {
  url_path = url_path.substr(0, url_path.find_first_of("?#"));
  std::string decoded;
  decoded.reserve(url_path.size() + 1);
  if (!url_path.starts_with('/')) decoded += '/';
  for (std::size_t i = 0; i < url_path.size(); ++i) {
    if (url_path[i] != '%') {
      decoded += url_path[i];
      continue;
    }
    // Both digits must lie inside the text: in "/%4" the "%" is at 1 and 1 + 2 reaches the size 3,
    // so it is malformed.
    if (i + 2 >= url_path.size()) return std::nullopt;
    const int high = hex_value(url_path[i + 1]);
    const int low = hex_value(url_path[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return decoded;
}

}  // namespace tol_vane_desktop_lib::manifest
