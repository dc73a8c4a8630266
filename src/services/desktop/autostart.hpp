#pragma once
// plugin:autostart: launch at login through an XDG autostart entry.
#include <filesystem>
#include <optional>

#include "services/service_call.hpp"

namespace tol_vane_desktop_lib::services {

class AutostartService {
 public:
  // `executable` is what the entry starts, with no arguments.
  explicit AutostartService(std::filesystem::path executable) : executable_(std::move(executable)) {}

  // is_enabled -> bool; enable and disable -> null.
  void call(ServiceCall call) const;

  const std::filesystem::path& executable() const { return executable_; }

  // <config home>/autostart/tol-vane-desktop.desktop, found afresh on every call; none without a
  // home folder.
  static std::optional<std::filesystem::path> entry_path();

 private:
  std::filesystem::path executable_;
};

}  // namespace tol_vane_desktop_lib::services
