#include "manifest/shell_scope.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tol_vane_desktop_lib::manifest {
namespace {

using namespace std::string_literals;

TEST(ShellScope, KnowsTheTwoSidecarsByExactName) {
  ASSERT_EQ(shell_scope_programs().size(), 2u);
  for (std::string_view name : {"veyra-server", "xiaohongshu-mcp-node"}) {
    const auto program = find_shell_program(name);
    ASSERT_TRUE(program.has_value()) << name;
    EXPECT_EQ(program->name, name);
    EXPECT_TRUE(program->sidecar);
  }
}

TEST(ShellScope, RefusesEveryOtherProgram) {
  for (const std::string& name :
       {"sh"s, "/bin/sh"s, "node"s, "Veyra-server"s, "veyra-server "s, " veyra-server"s, "veyra-server\0"s,
        "veyra-server.exe"s, "./veyra-server"s, "../veyra-server"s, "binaries/veyra-server"s,
        "veyra-server-aarch64-apple-darwin"s, "xiaohongshu-mcp"s, "veyra"s, ""s}) {
    EXPECT_FALSE(find_shell_program(name).has_value()) << name;
  }
}

}  // namespace
}  // namespace tol_vane_desktop_lib::manifest
