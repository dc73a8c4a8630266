#pragma once
// Which file of the asset table answers a request of the page's origin. The page routes in the
// browser's history, so a reload or a typed address on a route asks the scheme for the route's
// path; such a path names no file and is answered with the host page, whose router then opens
// the route. No GTK here.
#include <string_view>

namespace tol_vane_desktop_lib::shell {

inline constexpr std::string_view kHostPage = "/index.html";

// `url_path` as the request carries it (no query or fragment). A path whose last segment has no
// extension is a route and gives the host page; any other path is looked up as it stands, so a
// missing script or picture is still not found.
std::string_view asset_path_for(std::string_view url_path);

}  // namespace tol_vane_desktop_lib::shell
