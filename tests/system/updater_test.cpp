// The update check against a stand-in download server: what it answers, which dialogs it shows and
// what the new-version dialog's answer does.
#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <chrono>
#include <utility>

#include "fake_app_handle.hpp"
#include "system/http_get.hpp"
#include "system/update_info.hpp"
#include "system/updater.hpp"
#include "system/web_address.hpp"
#include "update_server.hpp"

namespace tol_vane_desktop_lib::system::updater {
namespace {

using namespace std::chrono_literals;
using tolvane_test::FakeAppHandle;
using tolvane_test::UpdateServer;

// A loopback port that nothing listens on (the system just gave it out and took it back).
unsigned short closed_port() {
  asio::io_context io;
  // Binding to port 0 makes the system pick a free port, and local_endpoint() reads its number
  // back while the socket is still open. The acceptor's destructor closes it on return, so a
  // connection to that number finds no listener.
  asio::ip::tcp::acceptor acceptor(io, {asio::ip::address_v4::loopback(), 0});
  return acceptor.local_endpoint().port();
}

// A check's answer and the lines it printed, which stay out of the test's own output.
struct Checked {
  Result<std::string> answer;
  std::string printed;
};

// Holds the calling thread until the check has finished, so a test can look at `app` right after.
// GetCapturedStdout has to close the capture before the next one starts, as GoogleTest allows one
// per stream. Stderr is left alone, so a test may capture it around this call.
Checked check(FakeAppHandle& app, bool silent, const std::string& url) {
  testing::internal::CaptureStdout();
  auto answer = app.runtime().block_on(check_for_updates_at(app, silent, url));
  return {std::move(answer), testing::internal::GetCapturedStdout()};
}

TEST(CompareVersions, Table) {
  const std::vector<std::tuple<const char*, const char*, int>> cases{
      {"0.9.10", "0.9.2", 1},      {"0.9.2", "0.9.2", 0},         {"0.9.2.0", "0.9.2", 0},
      {"0.9.2", "0.9.2.1", -1},    {"0.9.1", "0.9.2", -1},        {"1.0.0-beta", "0.9.2", 1},
      {"1.0.0-beta", "1.0", 0},    {"0.10", "0.9.99", 1},         {"1..2", "1.2", 0},
      {"v1.2", "2", 0},            {"", "0.0", 0},                {"a.b.c", "", 0},
      {"+1", "0", 0},              {" 1", "0", 0},                {"4294967295", "4294967294", 1},
      {"4294967296.1", "0.1", 1},  // too big for 32 bits: dropped, so 1 against 0.1
      {"0.9.2", "0.9.10", -1},
  };
  for (const auto& [a, b, expected] : cases) EXPECT_EQ(compare_versions(a, b), expected) << a << " vs " << b;
}

TEST(UpdateInfoReader, ObjectAndArrayShapes) {
  const auto object = parse_update_info(R"({"version":"1.2.0","notes":"n","pub_date":"2025-01-01",
      "download_url":"https://d/all","mac_download_url":"https://d/mac","extra":[1,2]})");
  ASSERT_TRUE(object) << object.error();
  EXPECT_EQ(object->version, "1.2.0");
  EXPECT_EQ(object->notes, "n");
  EXPECT_EQ(object->pub_date, "2025-01-01");
  EXPECT_EQ(object->download_url, "https://d/all");
  EXPECT_EQ(object->mac_download_url, "https://d/mac");
  EXPECT_FALSE(object->win_download_url);

  // The array form goes by position: version, notes, pub_date, then the general, Windows, Mac and
  // Linux addresses. A null leaves its field unset, as a missing key does in the object form.
  const auto array = parse_update_info(R"(["1.2.0","n","d",null,"https://d/win","https://d/mac","https://d/linux"])");
  ASSERT_TRUE(array) << array.error();
  EXPECT_EQ(array->version, "1.2.0");
  EXPECT_FALSE(array->download_url);
  EXPECT_EQ(array->win_download_url, "https://d/win");
  EXPECT_EQ(array->linux_download_url, "https://d/linux");
  // The four addresses may be left off the end, so three values are the shortest array accepted.
  EXPECT_TRUE(parse_update_info(R"(["1.2.0","n","d"])"));
}

TEST(UpdateInfoReader, FaultsAreNamed) {
  // The lengths 2 and 8 lie just outside the accepted 3 to 7. An address may be missing, but one
  // of the wrong type fails the whole manifest. The last row is valid JSON and fails on its shape.
  const std::vector<std::pair<const char*, std::string>> cases{
      {R"({"notes":"n","pub_date":"d"})", "missing field `version`"},
      {R"({"version":"1","pub_date":"d"})", "missing field `notes`"},
      {R"({"version":"1","notes":"n"})", "missing field `pub_date`"},
      {R"({"version":1,"notes":"n","pub_date":"d"})", "invalid type for field `version`: expected a string"},
      {R"({"version":"1","notes":"n","pub_date":"d","download_url":7})",
       "invalid type for field `download_url`: expected a string"},
      {R"(["1","n"])", "invalid length 2, expected 3 to 7 values"},
      {R"(["1","n","d","a","b","c","e","f"])", "invalid length 8, expected 3 to 7 values"},
      {R"("1.0")", "invalid type: expected an object or an array"},
  };
  for (const auto& [body, failure] : cases) {
    const auto parsed = parse_update_info(body);
    ASSERT_FALSE(parsed) << body;
    EXPECT_EQ(parsed.error(), failure) << body;
  }
  const auto html = parse_update_info("<html>503</html>");
  ASSERT_FALSE(html);
  EXPECT_TRUE(html.error().starts_with("[json.exception.parse_error.101]")) << html.error();
}

TEST(UpdateInfoReader, TheLinuxAddressWinsOverTheGeneralOne) {
  const auto address = [](const char* body) { return linux_download_address(*parse_update_info(body)); };
  EXPECT_EQ(address(R"({"version":"1","notes":"","pub_date":"","download_url":"https://a","linux_download_url":"https://l"})"),
            "https://l");
  EXPECT_EQ(address(R"({"version":"1","notes":"","pub_date":"","download_url":"https://a"})"), "https://a");
  // Addresses for other systems are no substitute: the result is empty, which the check turns into
  // a failure.
  EXPECT_EQ(address(R"({"version":"1","notes":"","pub_date":"","mac_download_url":"https://m","win_download_url":"https://w"})"),
            std::nullopt);
  EXPECT_EQ(address(R"({"version":"1","notes":"","pub_date":"","download_url":"","linux_download_url":null})"),
            std::nullopt);
}

TEST(WebAddress, OnlyHttpAndHttpsWithAHost) {
  // The scheme may be in upper case but must start at the first character, so a leading space or
  // dash fails. A host has to follow `//` at once: a slash, a backslash or an @ there is refused,
  // and so are a space in the host and a line break in the path.
  const std::vector<std::pair<const char*, bool>> cases{
      {"https://download.tolvane.com/tolvane-0.9.10.deb", true},
      {"http://127.0.0.1:18072/x?y=1#z", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/x", false},
      {"data:text/html,<script>", false},
      {"-https://example.com", false},
      {" https://example.com", false},
      {"https://exa mple.com", false},
      {"https://example.com/\n--help", false},
      {"https://", false},
      {"https:///path-only", false},
      {"https://\\example.com/", false},
      {"https://@example.com/", false},
      {"http:/example.com", false},
      {"/home/user/tolvane.deb", false},
      {"example.com", false},
      {"", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(is_web_address(url), allowed) << url;
}

const std::string kCurrent = "0.9.2";
// Puts the strings into the JSON text without escaping them. `addresses` is either empty or starts
// with a comma, because it lands directly behind the last fixed field.
std::string manifest(const std::string& version, const std::string& addresses) {
  return R"({"version":")" + version + R"(","notes":"修复若干问题","pub_date":"2025-09-09T00:00:00Z")" +
         addresses + "}";
}
// The two addresses differ so that a test can tell which one was chosen.
const std::string kLinuxAddress = R"(,"download_url":"https://d/any","linux_download_url":"https://d/linux.deb")";

// `body` and `status` are what the server sends, `silent` goes into the check, and the rest is
// expected. `answer` is the success text when `ok` is true and the failure text otherwise.
struct CheckCase {
  const char* name;
  std::string body;
  int status;
  bool silent;
  bool ok;
  std::string answer;
  std::size_t questions;  // new-version dialogs
  std::size_t messages;   // "up to date" messages
};

// GoogleTest finds this by argument type, so it must stay in the namespace of CheckCase; without
// it a failure would print the raw bytes of the case.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class Check : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Check, AnswersAndDialogs) {
  const CheckCase& c = GetParam();
  UpdateServer server(c.body, c.status);
  FakeAppHandle app;
  const auto answer = check(app, c.silent, server.url()).answer;
  ASSERT_EQ(answer.ok(), c.ok) << (answer ? *answer : answer.error());
  EXPECT_EQ(answer ? *answer : answer.error(), c.answer);
  EXPECT_EQ(app.dialogs.size(), c.questions);
  EXPECT_EQ(app.messages().size(), c.messages);
  // This test leaves app.dialog_answer alone, so the check must return its answer without one to
  // the question. DialogAnswer below sets it.
  EXPECT_TRUE(app.events().empty()) << "nothing is emitted before the dialog is answered";
  EXPECT_TRUE(app.opened_urls().empty());
}

// `silent` holds back the up-to-date message, as SameSilent and SameInteractive show; a newer
// version asks in both modes. Failures show no dialog. An address is needed once the version is
// newer: OlderInteractive has none and succeeds, NoLinuxAddress fails. The case names become part
// of the test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Check,
    ::testing::Values(
        CheckCase{"NewerSilentStillAsks", manifest("0.9.10", kLinuxAddress), 200, true, true, "发现新版本 0.9.10", 1, 0},
        CheckCase{"NewerInteractive", manifest("0.9.10", kLinuxAddress), 200, false, true, "发现新版本 0.9.10", 1, 0},
        CheckCase{"BetaIsNewer", manifest("1.0.0-beta", kLinuxAddress), 200, true, true, "发现新版本 1.0.0-beta", 1, 0},
        CheckCase{"SameSilent", manifest("0.9.2", kLinuxAddress), 200, true, true, "当前已是最新版本 0.9.2", 0, 0},
        CheckCase{"SameInteractive", manifest("0.9.2.0", kLinuxAddress), 200, false, true, "当前已是最新版本 0.9.2", 0, 1},
        CheckCase{"OlderInteractive", manifest("0.9.1", ""), 200, false, true, "当前已是最新版本 0.9.2", 0, 1},
        CheckCase{"ArrayShape", R"(["0.9.3","n","d","https://d/any"])", 200, false, true, "发现新版本 0.9.3", 1, 0},
        CheckCase{"NoLinuxAddress", manifest("0.9.10", R"(,"mac_download_url":"https://d/mac.dmg")"), 200, false,
                  false, "未找到 Linux 下载链接", 0, 0},
        CheckCase{"NoNotes", R"({"version":"0.9.10","pub_date":"d","download_url":"https://d"})", 200, false, false,
                  "解析更新信息失败: missing field `notes`", 0, 0},
        CheckCase{"ServerError", "oops", 500, false, false, "服务器返回错误: 500 Internal Server Error", 0, 0},
        CheckCase{"NotFound", "{}", 404, true, false, "服务器返回错误: 404 Not Found", 0, 0},
        CheckCase{"NotJson", "<html>maintenance</html>", 200, false, false,
                  "解析更新信息失败: [json.exception.parse_error.101] parse error at line 1, column 1: syntax error "
                  "while parsing value - invalid literal; last read: '<'",
                  0, 0}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// What every check that heard from the server prints first.
const std::string kCheckingLines = "[Updater] Checking for updates...\n[Updater] Current version: 0.9.2\n";

TEST(CheckOutput, LinesOfANewerVersion) {
  UpdateServer server(manifest("0.9.10", kLinuxAddress), 200);
  FakeAppHandle app;
  const auto checked = check(app, false, server.url());
  ASSERT_TRUE(checked.answer);
  EXPECT_EQ(checked.printed, kCheckingLines +
                                 "[Updater] Latest version: 0.9.10\n"
                                 "[Updater] New version available!\n"
                                 "[Updater] Download URL for linux: https://d/linux.deb\n");
  // The text joins version, notes and question with blank lines; the last two strings are the
  // labels of the confirm and cancel buttons.
  EXPECT_EQ(app.dialogs, (std::vector<MessageDialog>{
                             {"发现新版本", "发现新版本 0.9.10\n\n修复若干问题\n\n是否打开浏览器下载新版本？",
                              "确定", "取消"}}));
}

TEST(CheckOutput, LinesAndMessageWhenUpToDate) {
  UpdateServer server(manifest("0.9.2", ""), 200);
  FakeAppHandle app;
  const auto checked = check(app, false, server.url());
  ASSERT_TRUE(checked.answer);
  EXPECT_EQ(checked.printed, kCheckingLines +
                                 "[Updater] Latest version: 0.9.2\n"
                                 "[Updater] Already up to date\n");
  EXPECT_EQ(app.messages(), (std::vector<std::pair<std::string, std::string>>{{"检查更新", "当前已是最新版本 0.9.2"}}));
}

TEST(CheckTransport, NoAnswerIsANetworkFailureWithoutDialogs) {
  UpdateServer server(manifest("0.9.10", kLinuxAddress), 200);
  // The reasons are fragments of libcurl's own messages, searched for inside the longer text. The
  // protocol limit has to hold for the first address (ftp) and for a redirect target (file) alike.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"http://127.0.0.1:" + std::to_string(closed_port()) + "/tolvane-desktop/update.json",
       "Failed to connect"},
      {server.url("/redirect?to=file:///etc/passwd"), "Protocol \"file\" not supported"},
      {server.url("/redirect-loop/0"), "Maximum (10) redirects followed"},
      {"ftp://127.0.0.1/tolvane-desktop/update.json", "Protocol \"ftp\" not supported"},
  };
  for (const auto& [url, reason] : cases) {
    for (const bool silent : {true, false}) {
      FakeAppHandle app;
      const auto answer = check(app, silent, url).answer;
      ASSERT_FALSE(answer) << url;
      EXPECT_TRUE(answer.error().starts_with("网络请求失败: ")) << answer.error();
      EXPECT_NE(answer.error().find(reason), std::string::npos) << answer.error();
      EXPECT_TRUE(app.dialogs.empty() && app.messages().empty()) << url;
    }
  }
}

TEST(CheckTransport, AnOversizedManifestIsNotRead) {
  UpdateServer server("{}", 200);
  FakeAppHandle app;
  // 1,200,000 bytes is above the limit of 1,048,576 (1024 × 1024). The head arrived, so this
  // counts as a failure to read the manifest, not as one of the network.
  const auto answer = check(app, false, server.url("/big?bytes=1200000")).answer;
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "解析更新信息失败: the answer is larger than 1048576 bytes");
}

TEST(CheckTransport, AManifestCutOffAfterItsHeadIsAReadFailure) {
  UpdateServer server("{}", 200);
  FakeAppHandle app;
  // The server breaks off after the head, so the failure carries the parse prefix rather than the
  // network one. The compared text stops after the byte count, before the rest of libcurl's
  // wording.
  const auto answer = check(app, false, server.url("/cut")).answer;
  ASSERT_FALSE(answer);
  EXPECT_TRUE(answer.error().starts_with("解析更新信息失败: transfer closed with 90 bytes remaining")) << answer.error();
}

// A server that goes quiet in the middle of its answer ends the wait instead of holding it forever.
TEST(CheckTransport, AServerThatStallsEndsTheTransfer) {
  UpdateServer server("{}", 200);
  const auto started = std::chrono::steady_clock::now();
  // Goes to http_get directly, where the stall limit can be set to 1 s to keep the test short.
  const auto answer = system::http_get(server.url("/stall"), {.stall_timeout = 1s});
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  // An answer whose head arrived counts as a success even when the body broke off; the fault sits
  // in body_error, so a caller has to look at both.
  ASSERT_TRUE(answer) << answer.error();
  ASSERT_TRUE(answer->body_error);
  EXPECT_NE(answer->body_error->find("too slow"), std::string::npos) << *answer->body_error;
}

TEST(CheckTransport, RedirectsWithinTheWebAreFollowed) {
  UpdateServer server(manifest("0.9.10", kLinuxAddress), 200);
  FakeAppHandle app;
  // Together with the file redirect refused above, this shows that the target's protocol decides,
  // not the redirect itself.
  const auto answer = check(app, true, server.url("/redirect?to=/tolvane-desktop/update.json")).answer;
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(*answer, "发现新版本 0.9.10");
}

// `ok` is the button pressed, `address` goes into the manifest, and the rest is expected: the
// opened addresses, the text of the one event and the exact stderr output.
struct AnswerCase {
  const char* name;
  bool ok;
  std::string address;
  std::vector<std::string> opened;
  std::string event;
  std::string printed_error;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class DialogAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(DialogAnswer, OpensTheBrowserAndReports) {
  const AnswerCase& c = GetParam();
  UpdateServer server(manifest("0.9.10", R"(,"download_url":")" + c.address + "\""), 200);
  FakeAppHandle app;
  // Has to be set before the check runs, because the dialog is shown and answered during it.
  app.dialog_answer = c.ok;
  testing::internal::CaptureStderr();
  // The check succeeds in each row, even with an address that will not be opened: the address is
  // judged at the point of opening the browser.
  ASSERT_TRUE(check(app, true, server.url()).answer);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed_error);
  EXPECT_EQ(app.opened_urls(), c.opened);
  const auto events = app.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "update-result");
  EXPECT_EQ(events[0].payload, Json(c.event));
}

// The event depends on the button alone. With OK and an address that is not http or https, the
// same event goes out as for a good one, nothing is opened and the refusal goes to stderr. That
// rule also keeps --help from being taken for a command-line option.
INSTANTIATE_TEST_SUITE_P(
    Table, DialogAnswer,
    ::testing::Values(
        AnswerCase{"OkOpensTheAddress", true, "https://d/tolvane_0.9.10_amd64.deb",
                   {"https://d/tolvane_0.9.10_amd64.deb"}, "正在下载新版本 0.9.10", ""},
        AnswerCase{"CancelOpensNothing", false, "https://d/x.deb", {}, "已取消更新", ""},
        AnswerCase{"OkWithAFileAddressOpensNothing", true, "file:///etc/passwd", {}, "正在下载新版本 0.9.10",
                   "[Updater] Failed to open browser: 下载地址不是 http 或 https 网址，未打开: file:///etc/passwd\n"},
        AnswerCase{"OkWithAnOptionOpensNothing", true, "--help", {}, "正在下载新版本 0.9.10",
                   "[Updater] Failed to open browser: 下载地址不是 http 或 https 网址，未打开: --help\n"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace tol_vane_desktop_lib::system::updater
