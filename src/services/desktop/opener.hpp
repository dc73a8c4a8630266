#pragma once
// plugin:opener and plugin:shell|open: hand a link to the desktop, or show a file in its folder.
#include <string>

#include "services/service_call.hpp"

namespace tol_vane_desktop_lib::services {

class OpenerService {
 public:
  // `program` opens links and folders when the page names no program of its own.
  explicit OpenerService(std::string program = "xdg-open") : program_(std::move(program)) {}

  // open_url {url, with?}: a link the opener scope allows, with `with` or the desktop's handler.
  // reveal_item_in_dir {path} or {paths}: opens the folder of each existing absolute path.
  void call(ServiceCall call) const;

  // The shell service's `open` {path, with?}, held to the same rule as open_url.
  void shell_open(ServiceCall call) const;

  const std::string& program() const { return program_; }

 private:
  std::string program_;
};

}  // namespace tol_vane_desktop_lib::services
