#pragma once
// A home folder of its own, a dispatcher over the real command table, and the workspace commands
// called the way the page calls them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/commands.hpp"
#include "dispatch_harness.hpp"
#include "fake_app_handle.hpp"
#include "logger/logger.hpp"
#include "temp_dir.hpp"

namespace tolvane_test {

namespace fs = std::filesystem;
using tol_vane_desktop_lib::Answer;
using tol_vane_desktop_lib::Dispatcher;

class WorkspaceTest : public ::testing::Test {
 protected:
  // The log keeps its daily file open: each test starts one under its own home.
  WorkspaceTest() { tol_vane_desktop_lib::logger::reset_for_testing(); }
  ~WorkspaceTest() override { tol_vane_desktop_lib::logger::reset_for_testing(); }

  Answer run(const std::string& command, const Json& args = Json::object()) {
    return call(dispatcher, command, args.dump()).wait();
  }

  // Makes `name` under the home and links it as a workspace folder.
  fs::path linked(const std::string& name) {
    const fs::path folder = home / name;
    fs::create_directories(folder);
    const auto added = run("add_workspace_folder", {{"path", folder.string()}, {"name", name}});
    EXPECT_TRUE(added.ok) << added.value.dump();
    return folder;
  }

  fs::path config_path() const { return home / ".tol-vane" / "workspaces.json"; }

  TempDir home;
  ScopedEnv set_home{"HOME", home.path().string()};
  ScopedEnv set_data{"XDG_DATA_HOME", (home / "data").string()};
  ScopedEnv set_config{"XDG_CONFIG_HOME", (home / "config").string()};
  FakeAppHandle app;
  Dispatcher dispatcher{tol_vane_desktop_lib::application_commands(), app};
};

// The error text of a failed answer, or a note that it succeeded.
inline std::string error_of(const Answer& answer) {
  if (answer.ok) return "(succeeded: " + answer.value.dump() + ")";
  return answer.value.is_string() ? answer.value.get<std::string>() : answer.value.dump();
}

}  // namespace tolvane_test
