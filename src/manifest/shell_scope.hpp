#pragma once
// The programs the page may start through the shell service (`execute`, `spawn`).
#include <optional>
#include <span>
#include <string_view>

namespace tol_vane_desktop_lib::manifest {

struct ShellProgram {
  std::string_view name;
  bool sidecar;  // delivered beside the executable
  // No argument list is granted: the page starts the program without arguments.
};

std::span<const ShellProgram> shell_scope_programs();

// The entry named exactly `name`, or nullopt.
std::optional<ShellProgram> find_shell_program(std::string_view name);

}  // namespace tol_vane_desktop_lib::manifest
