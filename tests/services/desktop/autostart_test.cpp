// plugin:autostart: the XDG autostart entry, its Exec quoting and the enabled test.
#include "services/desktop/autostart.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "service_harness.hpp"
#include "services/desktop/desktop_entry.hpp"
#include "temp_dir.hpp"

namespace tol_vane_desktop_lib::services {
namespace {

namespace fs = std::filesystem;
using tolvane_test::call_service;
using tolvane_test::read_file;
using tolvane_test::ScopedEnv;
using tolvane_test::TempDir;

// Covers launch at login from the text up to the files. The first two tests call the desktop_entry
// functions on plain strings: quoting a program path for Exec, and deciding from an entry's text
// whether it starts at login. The fixture tests then run AutostartService against a temporary HOME
// and XDG_CONFIG_HOME, where enable, is_enabled and disable share one .desktop file as their
// state.
TEST(DesktopEntryTest, QuotesTheExecutableByTheExecRules) {
  // Escaping happens in two layers. A quote inside the quoted argument becomes \", then the file
  // format doubles the backslash, giving \\". A backslash goes from one to two to four. Percent is
  // doubled but does not force quotes by itself, while a space or an apostrophe does.
  const struct {
    const char* program;
    const char* exec;  // as written in the file
  } cases[] = {
      {"/usr/bin/tol-vane-desktop", "/usr/bin/tol-vane-desktop"},
      {"/opt/Tol Vane/tol-vane-desktop", "\"/opt/Tol Vane/tol-vane-desktop\""},
      {"/opt/My \"Apps\"/tol", "\"/opt/My \\\\\"Apps\\\\\"/tol\""},
      {"/opt/it's/tol", "\"/opt/it's/tol\""},
      {"/opt/a\\b/tol", "\"/opt/a\\\\\\\\b/tol\""},  // one backslash becomes four
      {"/opt/$HOME/`x`/tol", "\"/opt/\\\\$HOME/\\\\`x\\\\`/tol\""},
      {"/opt/100%/tol", "/opt/100%%/tol"},
      {"/opt/100% off/tol", "\"/opt/100%% off/tol\""},
      {"/opt/line\nbreak/tol", "\"/opt/line\\nbreak/tol\""},
      {"/opt/应用/tol", "/opt/应用/tol"},
  };
  for (const auto& c : cases) EXPECT_EQ(desktop_entry::exec_value(c.program), c.exec) << c.program;
}

TEST(DesktopEntryTest, StartsAtLoginUnlessHiddenOrSwitchedOff) {
  // Either key can switch the entry off, and with neither present it starts. The keys count only
  // inside the [Desktop Entry] group, and spaces around the equals sign are allowed.
  const struct {
    const char* text;
    bool starts;
  } cases[] = {
      {"[Desktop Entry]\nType=Application\nExec=x\n", true},
      {"[Desktop Entry]\nHidden=true\n", false},
      {"[Desktop Entry]\nHidden = true\n", false},
      {"[Desktop Entry]\nHidden=false\n", true},
      {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
      {"[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n", true},
      {"[Desktop Entry]\nExec=x\n[Desktop Action quit]\nHidden=true\n", true},  // another group
      {"# Hidden=true\n[Desktop Entry]\nExec=x\n", true},
  };
  for (const auto& c : cases) EXPECT_EQ(desktop_entry::starts_at_login(c.text), c.starts) << c.text;
}

// The order of the members matters: root comes first because the two environment settings and the
// entry path are built from it.
struct AutostartFixture : ::testing::Test {
  TempDir root;
  ScopedEnv home{"HOME", (root / "home").string()};
  ScopedEnv config{"XDG_CONFIG_HOME", (root / "config").string()};
  fs::path entry = root / "config" / "autostart" / "tol-vane-desktop.desktop";
  // The path holds a space and quotes, so the written file also proves that the Exec quoting is
  // applied.
  AutostartService autostart{"/opt/Tol \"Vane\"/tol-vane-desktop"};
};

TEST_F(AutostartFixture, EnableWritesTheEntryAndDisableRemovesIt) {
  // Nothing exists below the config folder yet; that answers false, not an error.
  EXPECT_EQ(call_service(autostart, "is_enabled").value, false);

  const auto enabled = call_service(autostart, "enable");
  ASSERT_TRUE(enabled.ok) << enabled.value.dump();
  EXPECT_EQ(enabled.value, nullptr);
  EXPECT_EQ(read_file(entry),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Tolvane\n"
            "Exec=\"/opt/Tol \\\\\"Vane\\\\\"/tol-vane-desktop\"\n"
            "X-GNOME-Autostart-enabled=true\n");
  struct stat info {};
  ASSERT_EQ(stat(entry.c_str(), &info), 0);
  // The mask drops the file type bits. Files made by mkstemp start out as 0600, so the mode shows
  // whether the entry is readable by others.
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  // Written through a temporary file; nothing else is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(entry.parent_path()), fs::directory_iterator()), 1);
  EXPECT_EQ(call_service(autostart, "is_enabled").value, true);

  // The user switched it off in the desktop's settings; enabling again switches it back on.
  tolvane_test::write_file(entry, read_file(entry) + "Hidden=true\n");
  EXPECT_EQ(call_service(autostart, "is_enabled").value, false);
  // Enabling has to replace the file rather than keep what is there, or the added Hidden line
  // would still win.
  ASSERT_TRUE(call_service(autostart, "enable").ok);
  EXPECT_EQ(call_service(autostart, "is_enabled").value, true);

  EXPECT_EQ(call_service(autostart, "disable").value, nullptr);
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_EQ(call_service(autostart, "is_enabled").value, false);
  EXPECT_TRUE(call_service(autostart, "disable").ok);  // already off
}

TEST_F(AutostartFixture, FallsBackToTheHomeConfigFolder) {
  // Unset and relative values are both ignored, as the XDG rules ask, and the .config folder under
  // HOME is used. The inner variable overrides the fixture's setting for one round.
  for (const auto& value : {std::optional<std::string>(), std::optional<std::string>("rel")}) {
    ScopedEnv unset("XDG_CONFIG_HOME", value);
    ASSERT_TRUE(call_service(autostart, "enable").ok);
    EXPECT_TRUE(fs::exists(root / "home" / ".config" / "autostart" / "tol-vane-desktop.desktop"));
    // Removes the entry again, so the second round cannot pass on the file left by the first.
    ASSERT_TRUE(call_service(autostart, "disable").ok);
  }
}

TEST_F(AutostartFixture, FailuresAndUnknownCommandsAnswerWithAText) {
  // A regular file where the folder belongs makes creating the folder fail. Just the start of the
  // message is compared, since a path in the temporary folder follows.
  tolvane_test::write_file(root / "config" / "autostart", "a file where the folder should be");
  const auto enabled = call_service(autostart, "enable");
  EXPECT_FALSE(enabled.ok);
  EXPECT_TRUE(
      enabled.value.get<std::string>().starts_with("Failed to enable launch at login: cannot create "))
      << enabled.value.dump();

  const auto unknown = call_service(autostart, "toggle");
  EXPECT_FALSE(unknown.ok);
  EXPECT_EQ(unknown.value, "Command plugin:autostart|toggle not found");
}

}  // namespace
}  // namespace tol_vane_desktop_lib::services
