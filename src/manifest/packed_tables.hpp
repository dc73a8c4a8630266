#pragma once
// Tables packed at build time (tolvane_pack_assets); each is defined by its own generated
// library, which whatever calls it must link.
#include "manifest/asset_table.hpp"

namespace tol_vane_desktop_lib::manifest::packed {

// The built page (library tolvane_page_assets).
AssetTable page_assets();

// resources/icons/128x128.png as "/128x128.png" (library tolvane_window_icon).
AssetTable window_icon_assets();

}  // namespace tol_vane_desktop_lib::manifest::packed
