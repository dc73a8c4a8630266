#include "manifest/grants.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tol_vane_desktop_lib::manifest {
namespace {

using namespace std::string_literals;

TEST(Grants, AreTheCommandsOfFourteenServices) {
  const std::map<std::string_view, std::size_t> expected = {
      {"app", 7},   {"autostart", 3}, {"dialog", 4},  {"event", 4},   {"http", 4},
      {"image", 5}, {"menu", 22},     {"opener", 2},  {"path", 8},    {"resources", 1},
      {"shell", 5}, {"tray", 11},     {"webview", 4}, {"window", 26},
  };
  std::map<std::string_view, std::size_t> counts;
  for (const ServiceGrant& grant : granted_services()) counts[grant.service] = grant.commands.size();
  EXPECT_EQ(counts, expected);

  const std::vector<std::string> names = granted_command_names();
  EXPECT_EQ(names.size(), 106u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size())
      << "a name is granted twice";
}

TEST(Grants, EveryGrantedNameIsAllowedInTheMainWindow) {
  for (const std::string& name : granted_command_names()) {
    EXPECT_TRUE(check_grant("main", name).ok()) << name;
    EXPECT_TRUE(is_shell_service_call(name)) << name;
  }
}

TEST(Grants, AllowedExamples) {
  for (std::string_view name :
       {"plugin:dialog|open", "plugin:http|fetch_send", "plugin:shell|open", "plugin:window|toggle_maximize",
        "plugin:opener|open_url", "plugin:app|version"}) {
    EXPECT_TRUE(check_grant("main", name).ok()) << name;
  }
}

TEST(Grants, EverythingElseIsRefusedWithTheAclText) {
  struct Case {
    std::string window;
    std::string name;
  };
  const std::vector<Case> cases = {
      {"main", "plugin:process|exit"},  // registered, granted nothing
      {"main", "plugin:process|restart"},
      {"main", "plugin:fs|read_text_file"},  // no such service
      {"main", "plugin:fs|write_file"},
      {"main", "plugin:dialog|save"},
      {"main", "plugin:shell|stdin"},
      {"settings", "plugin:app|version"},
      {"", "plugin:app|version"},
      {"Main", "plugin:app|version"},
      {"main ", "plugin:app|version"},
      {"main", "plugin:App|version"},
      {"main", "plugin:app|Version"},
      {"main", "Plugin:app|version"},
      {"main", "PLUGIN:APP|VERSION"},
      {"main", "plugin:app|version "},
      {"main", " plugin:app|version"},
      {"main", "plugin:app|version\0"s},
      {"main", "plugin:app|version|name"},
      {"main", "plugin:app|"},
      {"main", "plugin:|version"},
      {"main", "plugin:app"},
      {"main", "plugin:"},
      {"main", "plugin:app:version"},
      {"main", "plugin:app/version"},
      {"main", "plugin:window|is_visible|"},
      {"main", "app|version"},
      {"main", "version"},
      {"main", "list_directory"},  // an application command needs no grant and gets none here
      {"main", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window + " / " + c.name);
    const Result<void> checked = check_grant(c.window, c.name);
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(checked.error(), "Command " + c.name + " not allowed by ACL");
  }
}

TEST(Grants, ShellServiceCallsBeginWithPlugin) {
  const std::vector<std::pair<std::string_view, bool>> cases = {
      {"plugin:app|version", true},
      {"plugin:fs|read_text_file", true},
      {"plugin:", true},
      {"Plugin:app|version", false},
      {"list_directory", false},
      {" plugin:app|version", false},
      {"plugin", false},
      {"", false},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(is_shell_service_call(name), expected) << name;
}

}  // namespace
}  // namespace tol_vane_desktop_lib::manifest
