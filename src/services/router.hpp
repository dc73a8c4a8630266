#pragma once
// Where a page call goes: a shell service command ("plugin:<service>|<command>") past its grant
// check to its service, any other name to the application's dispatcher, and anything else back to
// the page as not found. Every call gets its one answer.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "framework/dispatcher.hpp"
#include "framework/resolver.hpp"
#include "services/service_call.hpp"

namespace tol_vane_desktop_lib::services {

using Service = std::function<void(ServiceCall call)>;

class Router {
 public:
  Router(Dispatcher& dispatcher, std::string window_label);

  void add_service(std::string name, Service service);

  // On the main thread. `args_json` is the page's argument object as JSON text.
  void route(std::string name, std::string args_json, Resolver resolver);

 private:
  void route_service_call(std::string_view name, std::string_view args_json, Resolver resolver);

  Dispatcher& dispatcher_;
  std::string window_label_;
  std::map<std::string, Service, std::less<>> services_;
};

}  // namespace tol_vane_desktop_lib::services
