#pragma once
#include <span>

#include "framework/command.hpp"

namespace tol_vane_desktop_lib {

// Every application command the page can call, one row each.
std::span<const CommandRow> application_commands();

}  // namespace tol_vane_desktop_lib
