// The commands whose answers are fixed, through the real command table.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/commands.hpp"
#include "dispatch_harness.hpp"
#include "fake_app_handle.hpp"
#include "temp_dir.hpp"

namespace tol_vane_desktop_lib {
namespace {

using tolvane_test::call;

// One row is one run of the test below: the command and its arguments go in as text, and the
// answer comes back to be held against the other two members. The comparison is on dumped text, so
// key order and spacing count, and a string answer keeps its JSON quotes.
struct FixedCase {
  const char* command;
  const char* args;
  bool ok;
  const char* answer;  // the answer as JSON text
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FixedCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.command << " " << c.args; }

class FixedCommandsTest : public ::testing::TestWithParam<FixedCase> {
 protected:
  tolvane_test::FakeAppHandle app;
  // Built from the handle above, so the order of these two members matters: the handle is
  // constructed first and destroyed last.
  Dispatcher dispatcher{application_commands(), app};
};

TEST_P(FixedCommandsTest, Answers) {
  const auto& c = GetParam();
  auto answer = call(dispatcher, c.command, c.args).wait();
  EXPECT_EQ(answer.ok, c.ok);
  // A refused command carries its message in the same value, so this line checks successes and
  // errors alike.
  EXPECT_EQ(answer.value.dump(), c.answer);
}

// The raw strings keep their backslashes, so the saved data reaches the command as a JSON string
// holding {"a":1}, not as an object. The two update rows differ only in their arguments and expect
// the same refusal.
INSTANTIATE_TEST_SUITE_P(
    Table, FixedCommandsTest,
    ::testing::Values(
        FixedCase{"get_workspace_mcp_status", "{}", true, R"({"running":false,"port":0,"url":""})"},
        FixedCase{"start_workspace_mcp", "{}", true, R"({"running":false,"port":0,"url":""})"},
        FixedCase{"stop_workspace_mcp", "{}", true, "null"},
        FixedCase{"load_xiaohongshu_data", "{}", true, R"("{}")"},
        FixedCase{"save_xiaohongshu_data", R"({"data":"{\"a\":1}"})", true, "null"},
        FixedCase{"save_xiaohongshu_data", "{}", false,
                  R"("invalid args `data` for command `save_xiaohongshu_data`: missing required key `data`")"},
        FixedCase{"add_defender_exclusion", "{}", false, R"("此功能仅在 Windows 系统上可用")"},
        FixedCase{"download_and_install_update", "{}", false, R"("此功能已废弃，请使用浏览器下载新版本")"},
        FixedCase{"download_and_install_update", R"({"url":"https://x","force":true})", false,
                  R"("此功能已废弃，请使用浏览器下载新版本")"}),
    [](const auto& test_case) {
      // Test names must be unique, and some commands fill several rows. The index tells them
      // apart: save_xiaohongshu_data_4 and save_xiaohongshu_data_5.
      return std::string(test_case.param.command) + "_" + std::to_string(test_case.index);
    });

TEST(WorkspaceStatusTest, StaysNotRunningAfterAStart) {
  tolvane_test::FakeAppHandle app;
  Dispatcher dispatcher(application_commands(), app);
  // Both calls share one dispatcher and handle, so anything the start had changed there could show
  // in the status.
  ASSERT_TRUE(call(dispatcher, "start_workspace_mcp").wait().ok);
  EXPECT_EQ(call(dispatcher, "get_workspace_mcp_status").wait().value.dump(),
            R"({"running":false,"port":0,"url":""})");
}

TEST(OpenXiaohongshuLoginTest, PrintsWhereLoginMovedAndAnswersNull) {
  tolvane_test::FakeAppHandle app;
  Dispatcher dispatcher(application_commands(), app);
  testing::internal::CaptureStdout();
  auto answer = call(dispatcher, "open_xiaohongshu_login").wait();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(answer.ok);
  EXPECT_TRUE(answer.value.is_null());
  EXPECT_EQ(out,
            "[Login] Login has migrated to quorvel-browser extension mode.\n"
            "[Login] Use REST API /v1/login/open instead.\n");
}

TEST(WorkdirTest, CreatesTheWorkDirectoryUnderTheDataFolder) {
  tolvane_test::TempDir home;
  tolvane_test::ScopedEnv set_home("HOME", home.path().string());
  tolvane_test::ScopedEnv set_data("XDG_DATA_HOME", (home / "data").string());
  tolvane_test::FakeAppHandle app;
  Dispatcher dispatcher(application_commands(), app);

  testing::internal::CaptureStdout();
  // The output is collected before wait(), which works because this command runs to its end inside
  // the call.
  auto result = call(dispatcher, "get_workdir_path");
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(result.answered_now());  // a main-thread command
  auto answer = result.wait();
  const auto expected = (home / "data" / "Tolvane" / "workdir").string();
  ASSERT_TRUE(answer.ok) << answer.value.dump();
  EXPECT_EQ(answer.value, expected);
  EXPECT_TRUE(std::filesystem::is_directory(expected));
  EXPECT_EQ(out, "[GetWorkdir] Workdir path: " + expected + "\n");
}

TEST(WorkdirTest, FallsBackToTheHomeDataFolderAndReportsACreateFailure) {
  tolvane_test::TempDir home;
  tolvane_test::ScopedEnv set_home("HOME", home.path().string());
  // The XDG rules say a relative path here is to be ignored, which leaves .local/share under HOME.
  tolvane_test::ScopedEnv relative_data("XDG_DATA_HOME", "relative/ignored");
  // A file where the application folder should be makes the creation fail, also for root.
  tolvane_test::write_file(home / ".local" / "share" / "Tolvane", "not a folder");
  tolvane_test::FakeAppHandle app;
  Dispatcher dispatcher(application_commands(), app);

  auto answer = call(dispatcher, "get_workdir_path").wait();
  EXPECT_FALSE(answer.ok);
  // With a start position of 0, rfind can match only at the beginning, so the reason after the
  // prefix is left open.
  EXPECT_EQ(answer.value.get<std::string>().rfind("Failed to create workdir: ", 0), 0u)
      << answer.value.dump();
}

}  // namespace
}  // namespace tol_vane_desktop_lib
