#pragma once
#include <string_view>

namespace tol_vane_desktop_lib::manifest {

// The Content-Type an asset is served with, chosen by the extension of the path's last
// segment (letter case ignored); "application/octet-stream" for anything unknown.
std::string_view content_type_for(std::string_view path);

}  // namespace tol_vane_desktop_lib::manifest
