/*
 * Tests a URI against the app's origin by prefix and by the character after it.
 */
#include "shell/app_origin.hpp"

namespace tol_vane_desktop_lib::shell {

bool is_app_origin(std::string_view uri) {
  if (!uri.starts_with(kAppOrigin)) return false;
  const std::string_view rest = uri.substr(kAppOrigin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

}  // namespace tol_vane_desktop_lib::shell
