#pragma once
// The shell services that need no window (HTTP, autostart, opener, path, app), put on the router.
#include <memory>
#include <string_view>

#include "services/router.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::shell {

class ShellServices {
 public:
  ShellServices();
  ~ShellServices();

  void add_to(services::Router& router);

  // Hands a URL, or a local path, to the desktop's handler (xdg-open), as the opener service does.
  Result<void> open_with_desktop(std::string_view url_or_path);

  // The view holds a new document: what the old page fetched can no longer be read by anyone.
  void page_replaced();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace tol_vane_desktop_lib::shell
