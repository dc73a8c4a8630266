#pragma once
// The page's own origin, tolvane://localhost/, served from the asset table in the executable.
#include <webkit2/webkit2.h>

#include <string_view>

#include "manifest/asset_table.hpp"

namespace tol_vane_desktop_lib::shell {

inline constexpr std::string_view kScheme = "tolvane";
inline constexpr std::string_view kAppOrigin = "tolvane://localhost";

// Registers the scheme on `context` as secure and CORS-enabled; `assets` must outlive it.
void register_app_scheme(WebKitWebContext* context, const manifest::AssetTable& assets);

// True when `uri` is a page of the app's own origin.
bool is_app_origin(std::string_view uri);

}  // namespace tol_vane_desktop_lib::shell
