#pragma once
// Which of the shell's own service commands the page may call. Such calls never reach the
// command dispatcher; the shell asks check_grant before running one.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "types/result.hpp"

namespace tol_vane_desktop_lib::manifest {

struct ServiceGrant {
  std::string_view service;
  std::span<const std::string_view> commands;
};

// The services granted to window "main", each with its granted commands. The
// process-control service is registered but granted nothing; there is no file-system service.
std::span<const ServiceGrant> granted_services();

// Every granted command as the page names it: "plugin:<service>|<command>".
std::vector<std::string> granted_command_names();

// A call of one of the shell's services ("plugin:..."), as opposed to an application command.
bool is_shell_service_call(std::string_view command_name);

// Allowed only from window "main" for a granted name, compared byte for byte. Any refusal
// reads "Command <name> not allowed by ACL".
Result<void> check_grant(std::string_view window_label, std::string_view command_name);

}  // namespace tol_vane_desktop_lib::manifest
