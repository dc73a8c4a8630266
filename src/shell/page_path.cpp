/*
 * Looks for a dot after the last slash only: "/v1.2/settings" and "/" give the host page,
 * "/settings/a.js" itself.
 */
#include "shell/page_path.hpp"

namespace tol_vane_desktop_lib::shell {

std::string_view asset_path_for(std::string_view url_path) {
  const auto slash = url_path.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? url_path : url_path.substr(slash + 1);
  return last.find('.') == std::string_view::npos ? kHostPage : url_path;
}

}  // namespace tol_vane_desktop_lib::shell
