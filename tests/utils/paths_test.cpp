/*
 * Checks where the path helpers put per-user files, application data and resources, and which byte
 * strings count as valid UTF-8. The path tests build a temporary tree and point environment
 * variables into it, so the expected locations are derived from that tree. The UTF-8 test is a
 * table of bytes and verdicts.
 */
#include "utils/paths.hpp"

#include <gtest/gtest.h>

#include "temp_dir.hpp"
#include "utils/text.hpp"

namespace tol_vane_desktop_lib::utils {
namespace {

using tolvane_test::ScopedEnv;
using tolvane_test::TempDir;

TEST(PathsTest, PerUserAndDataFoldersFollowHomeAndXdg) {
  TempDir home;
  ScopedEnv set_home("HOME", home.path().string());
  {
    ScopedEnv unset_data("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(per_user_dir(), home / ".tol-vane");
    EXPECT_EQ(app_data_dir(), home / ".local" / "share" / "Tolvane");
  }
  {
    ScopedEnv relative("XDG_DATA_HOME", "not/absolute");  // ignored, as the base directory rules say
    EXPECT_EQ(app_data_dir(), home / ".local" / "share" / "Tolvane");
  }
  {
    ScopedEnv absolute("XDG_DATA_HOME", (home / "xdg").string());
    EXPECT_EQ(app_data_dir(), home / "xdg" / "Tolvane");
  }
}

TEST(PathsTest, ResourcesComeFromTheOverrideOrBesideTheExecutable) {
  TempDir root;
  // Just the build tree gets a resources folder. The first lookup therefore finds it beside the
  // executable, while the second falls back to ../share/tolvane, which is named although it does
  // not exist.
  tolvane_test::write_file(root / "build" / "resources" / "icons" / "a.png", "x");
  tolvane_test::write_file(root / "prefix" / "bin" / "tol-vane-desktop", "x");
  EXPECT_EQ(resource_dir_beside(root / "build" / "tol-vane-desktop"), root / "build" / "resources");
  EXPECT_EQ(resource_dir_beside(root / "prefix" / "bin" / "tol-vane-desktop"),
            root / "prefix" / "share" / "tolvane");

  // This folder is not created either: the override is answered as given.
  ScopedEnv forced("TOLVANE_RESOURCE_DIR", (root / "elsewhere").string());
  auto dir = resource_dir();
  ASSERT_TRUE(dir.ok());
  EXPECT_EQ(*dir, root / "elsewhere");
}

struct Utf8Case {
  const char* bytes;
  bool valid;
};

TEST(TextTest, Utf8Validity) {
  const Utf8Case cases[] = {
      {"", true},
      {"2025-03-01.log", true},
      {"二维码.jpg", true},
      {"\xF0\x9F\x98\x80", true},   // U+1F600
      {"\xC0\xAF", false},          // overlong "/"
      {"\xE0\x80\xAF", false},      // overlong, three bytes
      {"\xED\xA0\x80", false},      // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xE4\xBA", false},          // cut short
      {"\x80", false},              // a lone continuation byte
      {"\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
}

}  // namespace
}  // namespace tol_vane_desktop_lib::utils
