#pragma once
// The owner's two handlers, called so that nothing they throw reaches a GLib callback.
#include <functional>
#include <string_view>

#include "shell/tray/tray.hpp"

namespace tol_vane_desktop_lib::shell {

class TrayCallbacks {
 public:
  explicit TrayCallbacks(TrayOptions& options);

  void icon(const TrayIconEvent& event) const noexcept;
  // A whole click as the owner sees it: the press, then the release.
  void click(MouseButton button, int x, int y) const noexcept;
  void menu(std::string_view item_id) const noexcept;

 private:
  std::function<void(const TrayIconEvent&)> on_icon_;
  std::function<void(std::string_view)> on_menu_;
};

}  // namespace tol_vane_desktop_lib::shell
