// The values users and other programs see: the product's names, its version (what the
// update check compares), the window, and the service settings.
#include <gtest/gtest.h>

#include <array>

#include "manifest/app_context.hpp"

namespace tol_vane_desktop_lib::manifest {
namespace {

TEST(Identity, NamesTheProduct) {
  EXPECT_EQ(kAppIdentity.product_name, "Tolvane");
  EXPECT_EQ(kAppIdentity.version, "0.9.2");
  EXPECT_EQ(kAppIdentity.identifier, "com.norq.tolvane");
  EXPECT_EQ(kAppIdentity.package_name, "tol-vane-desktop");
  EXPECT_EQ(kAppIdentity.description, "AI驱动的Marnefo平台 - 桌面端应用");
  EXPECT_EQ(kAppIdentity.dev_url, "http://localhost:1420/");
  EXPECT_EQ(kAppIdentity.frontend_dist, "../dist");
  const std::array<std::string_view, 5> icons = {"icons/32x32.png", "icons/128x128.png",
                                                 "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico"};
  EXPECT_EQ(kAppIdentity.bundle_icons, icons);
}

TEST(Identity, MainWindowAndServices) {
  EXPECT_EQ(kMainWindow.label, "main");
  EXPECT_EQ(kMainWindow.page, "index.html");
  EXPECT_EQ(kMainWindow.title, "Tolvane - AIMarnefo");
  EXPECT_EQ(kMainWindow.size, (WindowSize{1280, 800}));
  EXPECT_EQ(kMainWindow.min_size, (WindowSize{800, 600}));
  EXPECT_TRUE(kMainWindow.centered);
  EXPECT_TRUE(kServiceSettings.shell_open);
  EXPECT_FALSE(kServiceSettings.content_security_policy.has_value());
}

}  // namespace
}  // namespace tol_vane_desktop_lib::manifest
