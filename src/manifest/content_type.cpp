/*
 * Maps a path to a MIME type through a fixed extension table: the path is cut to its last segment,
 * then to what follows the last dot, and that is lower-cased and compared with the rows in order.
 */
#include "manifest/content_type.hpp"

#include "utils/text.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace tol_vane_desktop_lib::manifest {
namespace {

struct TypeByExtension {
  std::string_view extension;
  std::string_view content_type;
};

// Keys are lower-case and carry no dot, because the lookup compares them with a lower-cased
// extension; a key with a capital would never match.
constexpr std::array<TypeByExtension, 18> kTypes{{
    {"html", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"txt", "text/plain; charset=utf-8"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"wasm", "application/wasm"},
    {"gz", "application/gzip"},
}};

constexpr std::string_view kUnknown = "application/octet-stream";

}  // namespace

std::string_view content_type_for(std::string_view path) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is kept. Cutting
  // here first keeps a directory's dot out: "/v1.2/readme" has no extension.
  const std::string_view name = path.substr(path.rfind('/') + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return kUnknown;
  const std::string extension = utils::ascii_lower(name.substr(dot + 1));
  const auto* found = std::find_if(kTypes.begin(), kTypes.end(),
                                   [&](const TypeByExtension& t) { return t.extension == extension; });
  return found == kTypes.end() ? kUnknown : found->content_type;
}

}  // namespace tol_vane_desktop_lib::manifest
