// The token file the sidecars read: its exact bytes, its modes, what clearing leaves, and that a
// reader never catches it half written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "app/commands.hpp"
#include "dispatch_harness.hpp"
#include "fake_app_handle.hpp"
#include "system/token.hpp"
#include "temp_dir.hpp"

namespace tol_vane_desktop_lib::system::token {
namespace {

namespace fs = std::filesystem;
using tolvane_test::read_file;
using tolvane_test::write_file;

// The mask drops the file type but keeps the set-id and sticky bits, so a comparison with 0600
// also fails if one of those is set.
mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// The inode number tells a replaced file from one rewritten in place: renaming a new file over the
// path changes it, while truncating and writing keeps it.
ino_t inode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_ino;
}

TEST(TokenFileText, IsCompactJsonWithOnlyTheNeededEscapes) {
  struct Case {
    const char* what;
    std::string token;
    std::string bytes;
  };
  const Case cases[] = {
      {"plain", "eyJhbGciOiJIUzUxMiJ9.abc", R"({"token":"eyJhbGciOiJIUzUxMiJ9.abc"})"},
      {"empty", "", R"({"token":""})"},
      {"quote and backslash", R"(a"b\c)", R"({"token":"a\"b\\c"})"},
      {"control characters", "a\nb\tc\x01\x1f", R"({"token":"a\nb\tc\u0001\u001f"})"},
      {"Chinese and emoji as UTF-8", "令牌🔑", "{\"token\":\"令牌🔑\"}"},
      {"slash and DEL untouched", "a/b\x7f", "{\"token\":\"a/b\x7f\"}"},
  };
  for (const auto& c : cases) EXPECT_EQ(token_file_text(c.token), c.bytes) << c.what;
}

// The order of the members matters. HOME points into the temporary folder before the handle and
// the dispatcher are built, and destruction runs backwards, so the handle shuts its runtime down
// before HOME is restored and the folder removed.
class TokenCommandsTest : public ::testing::Test {
 protected:
  tolvane_test::TempDir home;
  tolvane_test::ScopedEnv set_home{"HOME", home.path().string()};
  tolvane_test::FakeAppHandle app;
  Dispatcher dispatcher{application_commands(), app};

  fs::path folder() const { return home / ".tolvane"; }
  fs::path file() const { return folder() / "token.json"; }

  // Sends the arguments as JSON text through the dispatcher, so parsing and argument checks are
  // tested as well. A command that is never answered comes back as a failed answer after the hang
  // limit.
  Answer run(const std::string& command, const Json& args = Json::object()) {
    return tolvane_test::call(dispatcher, command, args.dump()).wait();
  }
};

TEST_F(TokenCommandsTest, WriteCreatesAPrivateFolderAndFileThatClearEmpties) {
  ::testing::internal::CaptureStdout();
  // The quote and the backslash in this token make the stored file prove the escaping too.
  auto written = run("write_token_file", {{"token", "秘密\"token\\1"}});
  const std::string printed = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(written.ok) << written.value.dump();
  EXPECT_TRUE(written.value.is_null());
  // Looks for the Chinese part alone, which would be found whether or not the quote and backslash
  // were escaped in print.
  EXPECT_EQ(printed.find("秘密"), std::string::npos) << "the token reached the console: " << printed;

  EXPECT_EQ(read_file(file()), "{\"token\":\"秘密\\\"token\\\\1\"}");
  EXPECT_EQ(mode_of(folder()), 0700u);
  EXPECT_EQ(mode_of(file()), 0600u);
  // Exactly one entry means that nothing but the token file itself is in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1)
      << "a temporary file was left beside the token";

  auto cleared = run("clear_token_file");
  ASSERT_TRUE(cleared.ok) << cleared.value.dump();
  EXPECT_TRUE(cleared.value.is_null());
  EXPECT_EQ(read_file(file()), R"({"token":""})");
  EXPECT_EQ(mode_of(file()), 0600u);
}

// Clearing when there is nothing to clear is a success, and must not create the folder as a side
// effect.
TEST_F(TokenCommandsTest, ClearWithoutAFileCreatesNothing) {
  auto cleared = run("clear_token_file");
  EXPECT_TRUE(cleared.ok) << cleared.value.dump();
  EXPECT_FALSE(fs::exists(folder()));
}

TEST_F(TokenCommandsTest, AnExistingFolderKeepsItsModeAndTheFileBecomesPrivate) {
  fs::create_directory(folder());
  // Set explicitly because the mode of a new folder depends on the umask.
  fs::permissions(folder(), fs::perms(0755));
  write_file(file(), R"({"token":"old"})");
  // Starting from a file others can read shows that the write tightens the mode instead of keeping
  // the old one.
  fs::permissions(file(), fs::perms(0644));

  ASSERT_TRUE(run("write_token_file", {{"token", "new"}}).ok);
  EXPECT_EQ(read_file(file()), R"({"token":"new"})");
  EXPECT_EQ(mode_of(folder()), 0755u);
  EXPECT_EQ(mode_of(file()), 0600u);
}

TEST_F(TokenCommandsTest, ArgumentsAreCheckedBeforeAnythingIsWritten) {
  const std::pair<Json, std::string> cases[] = {
      {Json::object(), "invalid args `token` for command `write_token_file`: missing required key `token`"},
      {{{"token", 42}},
       "invalid args `token` for command `write_token_file`: invalid type: integer `42`, expected a string"},
      {{{"token", nullptr}},
       "invalid args `token` for command `write_token_file`: invalid type: null, expected a string"},
  };
  for (const auto& [args, text] : cases) {
    auto answer = run("write_token_file", args);
    EXPECT_FALSE(answer.ok) << args.dump();
    EXPECT_EQ(answer.value, text);
  }
  // Checked after all the rejected calls: a folder here would mean that a command touched the disk
  // before it had checked its arguments.
  EXPECT_FALSE(fs::exists(folder()));
}

TEST_F(TokenCommandsTest, EveryWriteIsANewFileSoAReaderNeverSeesHalfOfOne) {
  // Two tokens of very different lengths: a file rewritten in place would show a reader an empty
  // or a cut-off text now and then.
  const std::string long_token(256 * 1024, 'x');
  const std::string texts[] = {token_file_text("short"), token_file_text(long_token)};
  ASSERT_TRUE(write_token_file_in(home.path(), "short"));
  const ino_t first = inode_of(file());
  ASSERT_TRUE(write_token_file_in(home.path(), "short"));
  // Two files that exist at once cannot share an inode number, so a new file prepared beside the
  // old one and renamed over it must differ here.
  EXPECT_NE(inode_of(file()), first);

  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  // Started only after the file exists, since `read_file` returns an empty string for a missing
  // file and that would count as torn. From then on each read must match one of the two full
  // texts.
  std::thread reader([&] {
    while (!done) {
      const std::string seen = read_file(file());
      if (seen != texts[0] && seen != texts[1]) ++torn;
    }
  });
  // Even rounds write the short token and odd rounds the long one, so the size changes with every
  // round.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(write_token_file_in(home.path(), i % 2 ? long_token : "short"));
  done = true;
  reader.join();
  EXPECT_EQ(torn, 0);
}

// Calls the functions directly with an optional home folder, so that a missing home can be passed
// as an empty value without touching the environment.
TEST(TokenFileFailures, AreAnsweredWithTheirTexts) {
  tolvane_test::TempDir home;
  const fs::path folder = home / ".tolvane";
  struct Case {
    const char* what;
    // Receives the path of the token folder, which does not exist yet, and puts the obstacle
    // there. A plain function pointer is enough because the lambdas capture nothing.
    void (*arrange)(const fs::path& folder);
    bool no_home;
    std::string write_error;
    std::string clear_error;  // empty: clearing succeeds
  };
  const Case cases[] = {
      {"no home folder", [](const fs::path&) {}, true, "无法获取用户主目录", "无法获取用户主目录"},
      {".tolvane is a file", [](const fs::path& f) { tolvane_test::write_file(f, "x"); }, false,
       "创建目录失败: File exists", ""},
      {"token.json is a folder", [](const fs::path& f) { fs::create_directories(f / "token.json"); }, false,
       "写入 token 文件失败: Is a directory", "清除 token 文件失败: Is a directory"},
  };
  for (const auto& c : cases) {
    // Clears what the previous case left, be it a file, a folder or nothing, so each case starts
    // from the same state.
    fs::remove_all(folder);
    c.arrange(folder);
    const std::optional<fs::path> at = c.no_home ? std::nullopt : std::optional(home.path());
    auto written = write_token_file_in(at, "t");
    ASSERT_FALSE(written) << c.what;
    EXPECT_EQ(written.error(), c.write_error) << c.what;
    auto cleared = clear_token_file_in(at);
    // When the token folder's path is a plain file, no token file can exist below it, so writing
    // fails while clearing has nothing to do and succeeds.
    if (c.clear_error.empty()) {
      EXPECT_TRUE(cleared) << c.what;
    } else {
      ASSERT_FALSE(cleared) << c.what;
      EXPECT_EQ(cleared.error(), c.clear_error) << c.what;
    }
  }
}

}  // namespace
}  // namespace tol_vane_desktop_lib::system::token
