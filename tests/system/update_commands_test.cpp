// The check commands through the command table, against the build's own download server.
#include <gtest/gtest.h>

#include "app/commands.hpp"
#include "dispatch_harness.hpp"
#include "fake_app_handle.hpp"
#include "system/updater.hpp"
#include "update_server.hpp"

namespace tol_vane_desktop_lib::system::updater {
namespace {

// The commands go to the build's own download server; the test build points it at loopback.
TEST(UpdateCommands, TheTableRowsReachTheBuildsServer) {
  const std::string url = manifest_url();
  const std::string loopback = "http://127.0.0.1:";
  if (!url.starts_with(loopback)) GTEST_SKIP() << "this build checks " << url;
  const std::string port = url.substr(loopback.size(), url.find('/', loopback.size()) - loopback.size());
  tolvane_test::UpdateServer server(R"({"version":"0.9.2","notes":"","pub_date":""})", 200, port);
  tolvane_test::FakeAppHandle app;
  Dispatcher dispatcher(application_commands(), app);
  testing::internal::CaptureStdout();
  const auto silent = tolvane_test::call(dispatcher, "check_for_updates_silent").wait();
  EXPECT_TRUE(app.messages().empty());
  const auto interactive = tolvane_test::call(dispatcher, "check_for_updates").wait();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(silent.value, "当前已是最新版本 0.9.2");
  EXPECT_EQ(interactive.value, "当前已是最新版本 0.9.2");
  EXPECT_EQ(app.messages().size(), 1u);
}

}  // namespace
}  // namespace tol_vane_desktop_lib::system::updater
