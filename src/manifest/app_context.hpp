#pragma once
// Everything the shell reads at start-up, carried in the executable.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "manifest/asset_table.hpp"
#include "manifest/identity.hpp"
#include "manifest/main_window.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::manifest {

struct ServiceSettings {
  bool shell_open;  // the child-process service's "open"
  std::optional<std::string_view> content_security_policy;
};

inline constexpr ServiceSettings kServiceSettings{.shell_open = true,
                                                  .content_security_policy = std::nullopt};

// Grants and scopes are not copied in: they are fixed tables behind check_grant and the
// scope functions, which every caller uses directly.
struct AppContext {
  AppIdentity identity;
  WindowConfig main_window;
  ServiceSettings services;
  std::vector<std::uint8_t> default_window_icon;  // PNG; also the tray icon
  AssetTable assets;
};

// Fails only when the packed window icon does not decompress. Whoever calls this links
// tolvane_page_assets.
Result<AppContext> build_context();

}  // namespace tol_vane_desktop_lib::manifest
