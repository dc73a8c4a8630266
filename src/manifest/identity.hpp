#pragma once
#include <array>
#include <string_view>

namespace tol_vane_desktop_lib::manifest {

struct AppIdentity {
  std::string_view product_name;
  std::string_view version;  // what the update check compares against
  std::string_view identifier;
  std::string_view package_name;
  std::string_view description;
  std::string_view dev_url;        // the page's source in development: the dev server
  std::string_view frontend_dist;  // its source in a build, embedded as the asset table
  std::array<std::string_view, 5> bundle_icons;
};

inline constexpr AppIdentity kAppIdentity{
    .product_name = "Tolvane",
    .version = "0.9.2",
    .identifier = "com.norq.tolvane",
    .package_name = "tol-vane-desktop",
    .description = "AI驱动的Marnefo平台 - 桌面端应用",
    .dev_url = "http://localhost:1420/",
    .frontend_dist = "../dist",
    .bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                     "icons/icon.ico"},
};

}  // namespace tol_vane_desktop_lib::manifest
