/*
 * Words the rejection the router sends when a granted command's service is not registered.
 */
#include "services/service_call.hpp"

namespace tol_vane_desktop_lib::services {

std::string not_supported(std::string_view service, std::string_view command) {
  return "Command plugin:" + std::string(service) + "|" + std::string(command) + " is not supported on Linux";
}

}  // namespace tol_vane_desktop_lib::services
