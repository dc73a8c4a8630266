#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tol_vane_desktop_lib::manifest {

// The asset path a request names: the part before any "?" or "#", percent-decoded to the
// raw bytes ("%E4%BA%8C" is "二"), with a leading "/". A "%" not followed by two hex
// digits makes the whole path malformed (nullopt). "+" stays "+": this is a path, not a form.
std::optional<std::string> asset_path_from_url(std::string_view url_path);

}  // namespace tol_vane_desktop_lib::manifest
