/*
 * Holds the fixed list of programs that may be started and finds one by its exact, case-sensitive
 * name.
 */
#include "manifest/shell_scope.hpp"

#include <algorithm>
#include <array>

namespace tol_vane_desktop_lib::manifest {
namespace {

constexpr std::array<ShellProgram, 2> kPrograms{{
    {.name = "veyra-server", .sidecar = true},
    {.name = "xiaohongshu-mcp-node", .sidecar = true},
}};

}  // namespace

std::span<const ShellProgram> shell_scope_programs() { return kPrograms; }

std::optional<ShellProgram> find_shell_program(std::string_view name) {
  const auto found =
      std::find_if(kPrograms.begin(), kPrograms.end(), [&](const ShellProgram& p) { return p.name == name; });
  // A miss, the empty name included, gives nullopt; a hit is returned as a copy.
  if (found == kPrograms.end()) return std::nullopt;
  return *found;
}

}  // namespace tol_vane_desktop_lib::manifest
