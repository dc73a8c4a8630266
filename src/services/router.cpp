/*
 * Sends each page call either to a registered service or to the application's dispatcher, judging
 * by its name. Service calls pass the grant check, the service lookup and argument parsing in that
 * order, and the first step that fails rejects the call.
 */
#include "services/router.hpp"

#include "manifest/grants.hpp"

namespace tol_vane_desktop_lib::services {

Router::Router(Dispatcher& dispatcher, std::string window_label)
    : dispatcher_(dispatcher), window_label_(std::move(window_label)) {}

void Router::add_service(std::string name, Service service) { services_[std::move(name)] = std::move(service); }

void Router::route(std::string name, std::string args_json, Resolver resolver) {
  if (manifest::is_shell_service_call(name)) {
    route_service_call(name, args_json, std::move(resolver));
    return;
  }
  Invocation invocation{std::move(name), std::move(args_json), std::move(resolver)};
  // The invocation is a named local because its resolver and name are needed again when the
  // dispatcher returns false.
  if (!dispatcher_.dispatch_command(invocation)) {
    invocation.resolver.reject(command_not_found(invocation.name));
  }
}

void Router::route_service_call(std::string_view name, std::string_view args_json, Resolver resolver) {
  if (auto granted = manifest::check_grant(window_label_, name); !granted) {
    resolver.reject(granted.error());
    return;
  }
  // "plugin:<service>|<command>"; a granted name always has both parts.
  const std::string_view rest = name.substr(name.find(':') + 1);
  // "plugin:http|fetch" gives the service "http" and the command "fetch".
  const std::string_view service = rest.substr(0, rest.find('|'));
  const std::string_view command = rest.substr(rest.find('|') + 1);
  const auto found = services_.find(service);
  if (found == services_.end()) {
    resolver.reject(not_supported(service, command));
    return;
  }
  // Exceptions are switched off, so malformed text yields a discarded value. Empty text counts as
  // {}, while valid JSON such as [1] or null is refused below.
  Json args = Json::parse(args_json.empty() ? std::string_view("{}") : args_json, nullptr, false);
  if (args.is_discarded() || !args.is_object()) {
    resolver.reject("invalid args for command " + std::string(name) + ": expected a JSON object");
    return;
  }
  found->second(ServiceCall{std::string(command), std::move(args), std::move(resolver)});
}

}  // namespace tol_vane_desktop_lib::services
