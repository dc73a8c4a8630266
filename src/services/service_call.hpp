#pragma once
// A shell service command from the page, after the bridge has checked its grant. Each service takes
// the command's name without the "plugin:<service>|" prefix, the page's argument object and the
// resolver of the page's promise, and answers exactly once, from any thread.
#include <string>
#include <string_view>

#include "lib/resolver.hpp"
#include "types/json.hpp"

namespace tol_vane_desktop_lib::services {

struct ServiceCall {
  std::string command;
  Json args;
  Resolver resolver;
};

// The refusal of a granted command this platform has no form of.
std::string not_supported(std::string_view service, std::string_view command);

}  // namespace tol_vane_desktop_lib::services
