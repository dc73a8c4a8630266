#pragma once
// plugin:app: the application's identity as the page reads it.
#include <string_view>

#include "services/service_call.hpp"

namespace tol_vane_desktop_lib::services {

// The version of our desktop shell, answered to `shell_version`.
inline constexpr std::string_view kShellVersion = "1.0.0";
// How this build is delivered, answered to `bundle_type`.
inline constexpr std::string_view kBundleType = "deb";

class AppService {
 public:
  // name, version, identifier, bundle_type, shell_version; register_listener and
  // remove_listener are accepted and answer null.
  void call(ServiceCall call) const;
};

}  // namespace tol_vane_desktop_lib::services
