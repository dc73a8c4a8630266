#pragma once
// The page's own origin, tolvane://localhost/, served from the asset table in the executable.
#include <webkit2/webkit2.h>

#include <string_view>

#include "manifest/asset_table.hpp"
#include "shell/app_origin.hpp"

namespace tol_vane_desktop_lib::shell {

// Registers the scheme on `context` as secure and CORS-enabled; `assets` must outlive it.
void register_app_scheme(WebKitWebContext* context, const manifest::AssetTable& assets);

}  // namespace tol_vane_desktop_lib::shell
