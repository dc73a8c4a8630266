#include "shell/shell_services.hpp"

#include <gio/gio.h>

#include <string>

#include "services/desktop/app_service.hpp"
#include "services/desktop/autostart.hpp"
#include "services/desktop/opener.hpp"
#include "services/desktop/path_service.hpp"
#include "services/http/http_service.hpp"
#include "shell/gobject_ptr.hpp"
#include "utils/paths.hpp"

namespace tol_vane_desktop_lib::shell {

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
  return path ? *path : std::filesystem::path("tol-vane-desktop");
}

}  // namespace

ShellServices::ShellServices(Runtime&) : parts_(std::make_unique<Parts>(this_executable())) {}
ShellServices::~ShellServices() = default;

void ShellServices::add_to(services::Router& router) {
  Parts& parts = *parts_;
  router.add_service("http", [&parts](services::ServiceCall call) { parts.http.call(std::move(call)); });
  router.add_service("autostart", [&parts](services::ServiceCall call) { parts.autostart.call(std::move(call)); });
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

void ShellServices::page_replaced() { parts_->http.cancel_all(); }

Result<void> ShellServices::open_with_desktop(std::string_view url_or_path) {
  std::string uri(url_or_path);
  if (uri.starts_with("/")) {
    GError* raw = nullptr;
    GCharPtr converted(g_filename_to_uri(uri.c_str(), nullptr, &raw));
    GErrorPtr error(raw);
    if (!converted) return err(error_text(error));
    uri = converted.get();
  }
  GError* raw = nullptr;
  const bool launched = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw);
  GErrorPtr error(raw);
  if (!launched) return err(error_text(error));
  return {};
}

}  // namespace tol_vane_desktop_lib::shell
