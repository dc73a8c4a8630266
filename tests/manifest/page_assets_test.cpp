// The executable's own tables: the built page and the window icon.
#include <gtest/gtest.h>

#include <string>

#include "manifest/app_context.hpp"
#include "manifest/packed_tables.hpp"
#include "table_mirror.hpp"

namespace tol_vane_desktop_lib::manifest {
namespace {

TEST(PageAssets, EveryFileOfThePageBuildComesBackUnchanged) {
  tolvane_test::expect_table_mirrors_folder(packed::page_assets(), TOLVANE_PAGE_DIST_DIR);
  auto index = packed::page_assets().find_asset(kMainWindow.page);
  ASSERT_TRUE(index.ok()) << index.error();
  ASSERT_TRUE(index->has_value()) << "the window's page is not packed";
  EXPECT_EQ((*index)->content_type, "text/html; charset=utf-8");
}

TEST(PageAssets, ContextCarriesEverything) {
  auto context = build_context();
  ASSERT_TRUE(context.ok()) << context.error();
  EXPECT_EQ(context->identity.version, kAppIdentity.version);
  EXPECT_EQ(context->main_window.label, kMainWindowLabel);
  EXPECT_TRUE(context->services.shell_open);
  const std::string icon(context->default_window_icon.begin(), context->default_window_icon.end());
  EXPECT_EQ(icon, tolvane_test::read_file(TOLVANE_WINDOW_ICON_FILE));
  EXPECT_EQ(context->assets.entries().data(), packed::page_assets().entries().data());
}

}  // namespace
}  // namespace tol_vane_desktop_lib::manifest
