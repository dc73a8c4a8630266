/*
 * Keeps the services that need no window in one private struct and puts them on a router under
 * fixed names. Each handler moves its call into the matching service; "shell" has no service of
 * its own and borrows the opener. The handlers refer to that struct, so this object must outlive
 * their use by the router.
 */
#include "shell/shell_services.hpp"

#include <string>

#include "services/desktop/app_service.hpp"
#include "services/desktop/autostart.hpp"
#include "services/desktop/detached_spawn.hpp"
#include "services/desktop/opener.hpp"
#include "services/desktop/path_service.hpp"
#include "services/http/http_service.hpp"
#include "utils/paths.hpp"

namespace tol_vane_desktop_lib::shell {

// The path goes to autostart alone; the other services are default-constructed.
struct ShellServices::Parts {
  explicit Parts(std::filesystem::path executable) : autostart(std::move(executable)) {}

  services::http::HttpService http;
  services::AutostartService autostart;
  services::OpenerService opener;
  services::PathService path;
  services::AppService app;
};

namespace {

std::filesystem::path this_executable() {
  auto path = utils::executable_path();
  // Falls back to the bare program name when the executable's own path cannot be found.
  return path ? *path : std::filesystem::path("tol-vane-desktop");
}

}  // namespace

ShellServices::ShellServices() : parts_(std::make_unique<Parts>(this_executable())) {}
// Defined here because unique_ptr can delete Parts only where the type is complete.
ShellServices::~ShellServices() = default;

void ShellServices::add_to(services::Router& router) {
  Parts& parts = *parts_;
  router.add_service("http", [&parts](services::ServiceCall call) { parts.http.call(std::move(call)); });
  router.add_service("autostart",
                     [&parts](services::ServiceCall call) { parts.autostart.call(std::move(call)); });
  router.add_service("opener", [&parts](services::ServiceCall call) { parts.opener.call(std::move(call)); });
  router.add_service("path", [&parts](services::ServiceCall call) { parts.path.call(std::move(call)); });
  router.add_service("app", [&parts](services::ServiceCall call) { parts.app.call(std::move(call)); });
  router.add_service("shell", [&parts](services::ServiceCall call) {
    // Starting programs from the page has no Linux form here; only `open` is served.
    if (call.command == "open") {
      parts.opener.shell_open(std::move(call));
    } else {
      call.resolver.reject(services::not_supported("shell", call.command));
    }
  });
}

// Cancels HTTP work only; the other services are left as they are.
void ShellServices::page_replaced() { parts_->http.cancel_all(); }

Result<void> ShellServices::open_with_desktop(std::string_view url_or_path) {
  // The same handler the page's links go to; a leading "-" would reach it as an option.
  if (url_or_path.empty() || url_or_path.front() == '-') {
    return err("Cannot open \"" + std::string(url_or_path) + "\"");
  }
  // The target is a separate list element, so a path with spaces, such as "/tmp/my file", remains
  // one argument.
  return services::spawn_detached({parts_->opener.program(), std::string(url_or_path)});
}

}  // namespace tol_vane_desktop_lib::shell
