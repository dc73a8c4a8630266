/*
 * Sends command calls, each a name and a JSON argument text, through a Dispatcher and checks
 * whether they are handled, when the answer comes and what it holds. The two tests of names use
 * the application's own table; the other dispatcher tests use a small one whose bodies run on the
 * main thread, on the blocking pool or as run time tasks. Bodies and tests share a run counter and
 * a latch pointer at file level. The last test drives a Resolver directly, the object that sends
 * the one answer of a call.
 */
#include "framework/dispatcher.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <set>
#include <stdexcept>
#include <thread>

#include "app/commands.hpp"
#include "dispatch_harness.hpp"
#include "fake_app_handle.hpp"

namespace tol_vane_desktop_lib {
namespace {

using tolvane_test::call;
using tolvane_test::FakeAppHandle;

// Bodies of a small table that shows each execution class and each argument type.
std::atomic<int> g_body_runs{0};

// Counts its runs, so that the argument tests can tell a call refused beforehand from one whose
// body ran.
Result<std::string> echo_text(const std::string& dir_path) {
  ++g_body_runs;
  return "got " + dir_path;
}

// The two lengths are added, so one number shows that both arguments arrived.
std::size_t count_bytes(const std::vector<std::uint8_t>& file_data, const std::string& save_path) {
  ++g_body_runs;
  return file_data.size() + save_path.size();
}

// The text goes beyond ASCII, so an answer that changed its bytes on the way would be noticed.
Result<void> always_fails() { return err("出错了: 测试"); }

int throws_inside() { throw std::runtime_error("body threw"); }

// zeta is set before alpha, against the alphabet, so that a JSON type which sorts its keys would
// fail the comparison of the dumped text.
Task<Result<Json>> later_answer(AppHandle&, bool flag) {
  // Suspends so that the dispatcher returns before there is an answer; the check that nothing is
  // answered yet counts on this pause.
  co_await sleep_for(std::chrono::milliseconds(20));
  Json value = Json::object();
  value["zeta"] = flag;
  value["alpha"] = 1;
  co_return value;
}

// Not owned: it points to a latch on the stack of the test that uses it. The test must set it
// before the call and may not return until the body is through.
std::latch* g_release = nullptr;
Result<std::string> wait_for_release() {
  g_release->wait();
  return std::string("released");
}

Task<std::string> quick_answer() { co_return "quick"; }

// An hour outlasts the test, so an answer that does arrive can only come from the shutdown.
Task<std::string> never_answers() {
  co_await sleep_for(std::chrono::hours(1));
  co_return "late";
}

// The texts after each body are the JSON keys of its parameters, in order: fileData feeds
// file_data and savePath feeds save_path.
constexpr std::array kTestCommands{
    command<"main_echo_text", ExecClass::MainThread, &echo_text, "dirPath">(),
    command<"pool_count_bytes", ExecClass::BlockingPool, &count_bytes, "fileData", "savePath">(),
    command<"main_always_fails", ExecClass::MainThread, &always_fails>(),
    command<"main_throws_inside", ExecClass::MainThread, &throws_inside>(),
    command<"async_later_answer", ExecClass::RunTime, &later_answer, "flag">(),
    command<"pool_wait_for_release", ExecClass::BlockingPool, &wait_for_release>(),
    command<"async_quick_answer", ExecClass::RunTime, &quick_answer>(),
    command<"async_never_answers", ExecClass::RunTime, &never_answers>(),
};

class DispatcherTest : public ::testing::Test {
 protected:
  // Declared before the dispatcher, which is built from it and is therefore destroyed first.
  FakeAppHandle app{1};
  Dispatcher dispatcher{kTestCommands, app};
};

TEST_F(DispatcherTest, NamesOutsideTheTableAreNotHandledAndLeftUnanswered) {
  Dispatcher real(application_commands(), app);
  // Several entries differ from get_workdir_path only by a cut end, letter case or a trailing
  // space, so a lookup that compares less than the whole name would accept one of them.
  const std::vector<std::string> names = {
      "get_workdir", "get_workdir_pat",           // too short and a prefix
      std::string(10, 'a'), std::string(28, 'a'),  // lengths just outside 11..27
      "GET_WORKDIR_PATH", "Get_Workdir_Path",      // letter case
      "get_workdir_path ", "plugin:event|listen", "",
  };
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    auto result = call(real, name);
    EXPECT_FALSE(result.handled);
    EXPECT_FALSE(result.answered_now());
  }
}

TEST_F(DispatcherTest, EveryRegisteredNameIsFoundByItsExactBytes) {
  Dispatcher real(application_commands(), app);
  for (const auto& row : application_commands()) {
    // Compares addresses, not contents: find must give back the table's own row. If two rows had
    // the same name, one of them would fail here.
    EXPECT_EQ(real.find(row.name), &row) << row.name;
    // A new command whose name is shorter or longer than the limits fails here until the constants
    // are widened.
    EXPECT_GE(row.name.size(), Dispatcher::kShortestName);
    EXPECT_LE(row.name.size(), Dispatcher::kLongestName);
  }
}

TEST_F(DispatcherTest, MainThreadCommandsAnswerBeforeTheDispatcherReturns) {
  auto result = call(dispatcher, "main_echo_text", R"({"dirPath":"/tmp/x"})");
  ASSERT_TRUE(result.handled);
  // Asked before wait(), which would also accept an answer that came late.
  ASSERT_TRUE(result.answered_now());
  auto answer = result.wait();
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.value, "got /tmp/x");
}

TEST_F(DispatcherTest, RunTimeCommandsAnswerLaterFromTheirTask) {
  auto result = call(dispatcher, "async_later_answer", R"({"flag":true})");
  ASSERT_TRUE(result.handled);
  EXPECT_FALSE(result.answered_now());
  auto answer = result.wait();
  ASSERT_TRUE(answer.ok);
  EXPECT_EQ(answer.value.dump(), R"({"zeta":true,"alpha":1})");  // the body's key order is kept
}

TEST_F(DispatcherTest, BlockingWorkDoesNotHoldUpTheRunTime) {
  std::latch release(1);
  // Set before the call, because the body reads the pointer on another thread as soon as it
  // starts.
  g_release = &release;
  auto blocked = call(dispatcher, "pool_wait_for_release");
  auto quick = call(dispatcher, "async_quick_answer");  // the run time has a single worker here
  EXPECT_EQ(quick.wait().value, "quick");
  EXPECT_FALSE(blocked.answered_now());
  release.count_down();
  // Waiting for the body also keeps the latch alive until nobody uses it any more.
  EXPECT_EQ(blocked.wait().value, "released");
}

// name becomes the end of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct BadArgsCase {
  const char* name;
  const char* command;
  const char* args;
  const char* expected;
};

// GoogleTest finds this by its name and prints the case with it, instead of dumping the bytes of
// the struct.
void PrintTo(const BadArgsCase& c, std::ostream* os) { *os << c.name; }

class DispatcherArgsTest : public DispatcherTest, public ::testing::WithParamInterface<BadArgsCase> {};

TEST_P(DispatcherArgsTest, RefusesBadArgumentsBeforeTheBodyRuns) {
  const auto& c = GetParam();
  // Read before the call, since the counter runs on across the tests of one process.
  const int runs_before = g_body_runs;
  auto answer = call(dispatcher, c.command, c.args).wait();
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value.get<std::string>(), c.expected);
  EXPECT_EQ(g_body_runs, runs_before);
}

// Keys are checked in the order of the table row, not of the JSON text: with only a wrong savePath
// given, the missing fileData is what gets reported. A repeated key is refused rather than letting
// the last one win, and 2.0 is no byte although its value is whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, DispatcherArgsTest,
    ::testing::Values(
        BadArgsCase{"missing_key", "main_echo_text", "{}",
                    "invalid args `dirPath` for command `main_echo_text`: missing required key `dirPath`"},
        BadArgsCase{"snake_case_key", "main_echo_text", R"({"dir_path":"/x"})",
                    "invalid args `dirPath` for command `main_echo_text`: missing required key `dirPath`"},
        BadArgsCase{"number_for_text", "main_echo_text", R"({"dirPath":5})",
                    "invalid args `dirPath` for command `main_echo_text`: invalid type: integer `5`, expected a string"},
        BadArgsCase{"null_for_text", "main_echo_text", R"({"dirPath":null})",
                    "invalid args `dirPath` for command `main_echo_text`: invalid type: null, expected a string"},
        BadArgsCase{"duplicate_key", "main_echo_text", R"({"dirPath":"/a","dirPath":"/b"})",
                    "invalid args `dirPath` for command `main_echo_text`: duplicate field `dirPath`"},
        BadArgsCase{"not_an_object", "main_echo_text", "[1]",
                    "invalid args for command `main_echo_text`: invalid type: a sequence, expected a map of arguments"},
        BadArgsCase{"float_byte", "pool_count_bytes", R"({"fileData":[1,2.0],"savePath":"/x"})",
                    "invalid args `fileData` for command `pool_count_bytes`: invalid type: floating point `2.0`, expected u8"},
        BadArgsCase{"byte_too_large", "pool_count_bytes", R"({"fileData":[256],"savePath":"/x"})",
                    "invalid args `fileData` for command `pool_count_bytes`: invalid value: integer `256`, expected u8"},
        BadArgsCase{"negative_byte", "pool_count_bytes", R"({"fileData":[-1],"savePath":"/x"})",
                    "invalid args `fileData` for command `pool_count_bytes`: invalid value: integer `-1`, expected u8"},
        BadArgsCase{"text_for_bytes", "pool_count_bytes", R"({"fileData":"abc","savePath":"/x"})",
                    "invalid args `fileData` for command `pool_count_bytes`: invalid type: string \"abc\", expected a sequence of bytes"},
        BadArgsCase{"first_failing_key_wins", "pool_count_bytes", R"({"savePath":1})",
                    "invalid args `fileData` for command `pool_count_bytes`: missing required key `fileData`"},
        BadArgsCase{"second_key", "pool_count_bytes", R"({"fileData":[],"savePath":1})",
                    "invalid args `savePath` for command `pool_count_bytes`: invalid type: integer `1`, expected a string"},
        BadArgsCase{"bool_for_text_in_run_time", "async_later_answer", R"({"flag":"yes"})",
                    "invalid args `flag` for command `async_later_answer`: invalid type: string \"yes\", expected a boolean"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(DispatcherTest, ExtraKeysAreIgnored) {
  auto answer = call(dispatcher, "pool_count_bytes",
                     R"({"fileData":[0,255,7],"savePath":"ab","extra":{"x":1},"dirPath":3})")
                    .wait();
  ASSERT_TRUE(answer.ok) << answer.value.dump();
  // Three bytes and the two characters of "ab" make 5. The bytes 0 and 255 are the ends of the
  // accepted range, and dirPath is ignored although another command uses that key.
  EXPECT_EQ(answer.value, 5);
}

TEST_F(DispatcherTest, EmptyArgumentTextIsTheEmptyObject) {
  EXPECT_TRUE(call(dispatcher, "async_quick_answer", "").wait().ok);
}

// A returned error and a thrown exception reach the caller alike, as a failed answer holding just
// their text, without the prefix that argument errors get.
TEST_F(DispatcherTest, BodyFailuresAreAnsweredUnchanged) {
  auto failed = call(dispatcher, "main_always_fails").wait();
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.value, "出错了: 测试");

  auto threw = call(dispatcher, "main_throws_inside").wait();
  EXPECT_FALSE(threw.ok);
  EXPECT_EQ(threw.value, "body threw");
}

TEST(DispatcherShutdownTest, ATaskAbandonedAtShutdownStillAnswers) {
  auto app = std::make_unique<FakeAppHandle>(1);
  Dispatcher dispatcher(kTestCommands, *app);
  auto pending = call(dispatcher, "async_never_answers");
  ASSERT_TRUE(pending.handled);
  // Destroys the app while the task still sleeps; it is held by pointer so that this can happen in
  // the middle of the test.
  app.reset();
  // No waiting here: the answer must have been sent by the time the app's destructor returned.
  ASSERT_TRUE(pending.answered_now());
  auto answer = pending.wait();
  EXPECT_FALSE(answer.ok);
}

TEST(ResolverTest, SendsExactlyOneAnswer) {
  int answers = 0;
  {
    // The inner scope makes the destructor run before the count is checked, so an extra answer
    // sent from there would be counted too.
    Resolver resolver([&](Answer) { ++answers; });
    resolver.resolve(1);
    resolver.reject("again");
    EXPECT_FALSE(resolver.pending());
  }
  EXPECT_EQ(answers, 1);

  Answer last;
  { Resolver dropped([&](Answer a) { last = std::move(a); }); }
  // A resolver that goes away unused answers with a failure, so its caller is not left waiting.
  EXPECT_FALSE(last.ok);
}

}  // namespace
}  // namespace tol_vane_desktop_lib
