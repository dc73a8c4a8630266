/*
 * Checks that a log line reaches both standard output and a file named after the day, and that old
 * daily files are swept when a new one opens. Further tests cover files that cannot be opened or
 * written and many threads logging at once. The logger keeps its state for the whole process, so
 * the fixture resets it around each test and gives it a temporary home folder and UTC. Tests that
 * depend on dates put in a clock of their own, which decides both the stamp and the file name.
 */
#include "logger/logger.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <time.h>

#include <csignal>
#include <chrono>
#include <ctime>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir.hpp"

namespace {
namespace fs = std::filesystem;
namespace logger = tol_vane_desktop_lib::logger;
using TimePoint = std::chrono::system_clock::time_point;

// Noon by default, so utc(2025, 3, 31) is 2025-03-31 12:00:00.000, well away from a change of
// date.
TimePoint utc(int y, unsigned mo, unsigned d, int h = 12, int mi = 0, int s = 0, int ms = 0) {
  using namespace std::chrono;
  return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s} + milliseconds{ms};
}

// A clock that hands out the readings in turn and then keeps repeating the last one.
logger::Clock readings(std::vector<TimePoint> times) {
  // The position lives in the closure, so a copy of the clock counts on its own. With four times,
  // the fifth call and later ones use index 3. The list must not be empty: size() - 1 would wrap
  // around.
  return [times = std::move(times), next = std::size_t{0}]() mutable {
    const TimePoint t = times[std::min(next, times.size() - 1)];
    ++next;
    return t;
  };
}

// A clock the test moves by hand.
struct ManualClock {
  // Shared with the closures, so a time set by the test is seen by the logger at once. It also
  // stays valid after the test body has returned, when the logger may still hold the clock until
  // TearDown.
  std::shared_ptr<TimePoint> time = std::make_shared<TimePoint>();
  logger::Clock clock() const {
    return [time = time] { return *time; };
  }
};

// Lists folders as well as files, by name without the path, so an unexpected entry of either kind
// shows up in a comparison.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

std::string local_date_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[16];
  // strftime returns the length without the closing zero, here 10, which fits the 16 bytes.
  return std::string(buffer, std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local));
}

class LoggerTest : public testing::Test {
 protected:
  void SetUp() override {
    // TZ was set when the members were constructed; localtime_r need not notice a changed TZ until
    // tzset has read it.
    tzset();
    logger::reset_for_testing();
  }
  // Runs before the members are destroyed, so the logger lets go of its state while the temporary
  // folder still exists. The null functions bring back the usual clock and home folder.
  void TearDown() override {
    logger::reset_for_testing();
    logger::set_clock_for_testing(nullptr);
    logger::set_home_dir_for_testing(nullptr);
  }

  // Logs one line and answers what reached standard output.
  static std::string printed(logger::Level level, std::string_view module, std::string_view message) {
    // GoogleTest allows one capture of standard output at a time, so this cannot be used inside a
    // test's own capture. Capturing standard error around it is fine.
    testing::internal::CaptureStdout();
    logger::log(level, module, message);
    return testing::internal::GetCapturedStdout();
  }

  fs::path logs_dir() const { return home_ / ".tol-vane" / "logs" / "brindo"; }
  fs::path daily_file(const std::string& date) const { return logs_dir() / (date + ".log"); }

  // Must stay the first of the three: home_env_ takes its path, and in the reverse order of
  // destruction HOME is restored before the folder goes.
  tolvane_test::TempDir home_;
  tolvane_test::ScopedEnv home_env_{"HOME", home_.path().string()};
  tolvane_test::ScopedEnv tz_env_{"TZ", "UTC"};
};

TEST_F(LoggerTest, WritesTheSameLineToStdoutAndTheDailyFile) {
  using Short = void (*)(std::string_view, std::string_view);
  struct Case {
    Short write;
    std::string_view module;
    std::string_view message;
    TimePoint at;
    std::string date;
    std::string line;
  };
  // Milliseconds are padded to three digits, so 42 prints as .042 and 5 as .005. An empty message
  // leaves the space after the bracket in place, and quotes, backslashes and Chinese text are
  // written as they are. Each case has a date of its own, so its file holds just one line.
  const Case cases[] = {
      {logger::debug, "VEYRA", "ready", utc(2025, 3, 1, 8, 9, 10, 42), "2025-03-01",
       "2025-03-01 08:09:10.042 [DEBUG] [VEYRA] ready\n"},
      {logger::info, "WORKSPACE", "读取失败：\"a\\b\" [x]", utc(2025, 3, 2, 0, 0, 0, 0), "2025-03-02",
       "2025-03-02 00:00:00.000 [INFO] [WORKSPACE] 读取失败：\"a\\b\" [x]\n"},
      {logger::warn, "mcp-xiaohongshu", "", utc(2025, 12, 31, 23, 59, 59, 5), "2025-12-31",
       "2025-12-31 23:59:59.005 [WARN] [mcp-xiaohongshu] \n"},
      {logger::error, "role-mcp", "exit code 1", utc(2026, 1, 9, 7, 5, 3, 999), "2026-01-09",
       "2026-01-09 07:05:03.999 [ERROR] [role-mcp] exit code 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    logger::reset_for_testing();
    logger::set_clock_for_testing([at = c.at] { return at; });
    testing::internal::CaptureStdout();
    c.write(c.module, c.message);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    EXPECT_EQ(tolvane_test::read_file(daily_file(c.date)), c.line);
  }
}

TEST_F(LoggerTest, LogsDirFollowsTheHomeFolder) {
  EXPECT_EQ(logger::get_logs_dir(), logs_dir());
  // Without a home folder there is no logs folder either, which is told by an empty optional
  // rather than an empty path.
  logger::set_home_dir_for_testing([] { return std::optional<fs::path>(); });
  EXPECT_EQ(logger::get_logs_dir(), std::nullopt);
}

TEST_F(LoggerTest, FirstLineCreatesTheFolderAndTodaysFile) {
  ASSERT_FALSE(fs::exists(home_ / ".tol-vane"));
  // This test uses the real clock, so midnight may pass while the line is written; the date is
  // read before and after, and either one is accepted.
  const std::string before = local_date_now();
  logger::debug("VEYRA", "hello");
  const std::string after = local_date_now();

  const auto names = names_in(logs_dir());
  ASSERT_EQ(names.size(), 1u);
  const std::string name = *names.begin();
  EXPECT_TRUE(name == before + ".log" || name == after + ".log") << name;
  const std::string content = tolvane_test::read_file(logs_dir() / name);
  EXPECT_TRUE(content.ends_with(" [DEBUG] [VEYRA] hello\n")) << content;
  // Mode 0644; masking with perms::all leaves out the set-id and sticky bits.
  EXPECT_EQ(fs::status(logs_dir() / name).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(LoggerTest, SweepDeletesOnlyDailyFilesBeforeTheCutoff) {
  // On 2025-03-31 at noon the cutoff is 2025-03-01.
  struct Entry {
    std::string name;
    bool kept;
  };
  // A name counts as a daily file only if it has exactly the 14 bytes of a date and ".log" in
  // small letters. The last entry has that length and sorts before the cutoff, so it stays only
  // because it is not valid UTF-8. Its literal is split so that the zeros are not read as part of
  // the \x80 escape.
  const Entry entries[] = {
      {"2000-01-01.log", false},
      {"2025-02-28.log", false},
      {"2025-03-01.log", true},
      {"2025-03-30.log", true},
      {"notes.log", true},
      {"2025-02-28.txt", true},
      {"2025-02-28.LOG", true},
      {"02025-02-28.log", true},       // 15 bytes
      {"1\xC0\x80" "00-00-0.log", true},  // 14 bytes, but not UTF-8
  };
  // Put in place before the first log line, because the sweep runs when that line opens the daily
  // file.
  for (const Entry& e : entries) tolvane_test::write_file(logs_dir() / e.name, "old\n");
  fs::create_directories(logs_dir() / "2025-01-01.log");  // a folder is never deleted

  // The cutoff lies 30 days back, and that day itself is kept: February 28 is 31 days back and
  // goes, March 1 stays.
  logger::set_clock_for_testing([] { return utc(2025, 3, 31); });
  logger::info("VEYRA", "sweep");

  for (const Entry& e : entries) EXPECT_EQ(fs::exists(logs_dir() / e.name), e.kept) << e.name;
  EXPECT_TRUE(fs::is_directory(logs_dir() / "2025-01-01.log"));
  EXPECT_TRUE(fs::exists(daily_file("2025-03-31")));
}

TEST_F(LoggerTest, LineStampedBeforeMidnightGoesToTheFileOfTheDateReadAfterIt) {
  // Each call reads the clock twice, first for the stamp and then for the file's date. The noon
  // line takes the first two readings; the late line is stamped with the third, 23:59:59.999, and
  // filed under the fourth, which is already March 2.
  logger::set_clock_for_testing(readings({utc(2025, 3, 1), utc(2025, 3, 1), utc(2025, 3, 1, 23, 59, 59, 999),
                                          utc(2025, 3, 2, 0, 0, 0, 0)}));
  testing::internal::CaptureStdout();
  logger::info("VEYRA", "noon");
  logger::info("VEYRA", "late");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "2025-03-01 12:00:00.000 [INFO] [VEYRA] noon\n"
            "2025-03-01 23:59:59.999 [INFO] [VEYRA] late\n");
  EXPECT_EQ(tolvane_test::read_file(daily_file("2025-03-01")), "2025-03-01 12:00:00.000 [INFO] [VEYRA] noon\n");
  EXPECT_EQ(tolvane_test::read_file(daily_file("2025-03-02")), "2025-03-01 23:59:59.999 [INFO] [VEYRA] late\n");
}

TEST_F(LoggerTest, SweepRunsWheneverANewDailyFileOpens) {
  ManualClock clock;
  logger::set_clock_for_testing(clock.clock());
  tolvane_test::write_file(daily_file("2025-03-01"), "old\n");

  *clock.time = utc(2025, 3, 31);
  logger::info("VEYRA", "first");
  EXPECT_TRUE(fs::exists(daily_file("2025-03-01")));  // the cutoff day itself stays

  // Planted after the sweep of the first line, so its survival shows that a line for the file
  // already open does not sweep.
  tolvane_test::write_file(daily_file("2000-01-01"), "old\n");
  logger::info("VEYRA", "same day");
  EXPECT_TRUE(fs::exists(daily_file("2000-01-01")));  // no new file, no sweep

  *clock.time = utc(2025, 4, 1);
  logger::info("VEYRA", "next day");
  // The cutoff has moved on to March 2, so the file of March 1 is now deleted along with the one
  // from 2000.
  EXPECT_EQ(names_in(logs_dir()), (std::set<std::string>{"2025-03-31.log", "2025-04-01.log"}));
  EXPECT_EQ(tolvane_test::read_file(daily_file("2025-04-01")), "2025-04-01 12:00:00.000 [INFO] [VEYRA] next day\n");
}

TEST_F(LoggerTest, WithoutAFileLinesGoToStdoutAndTheNextCallRetries) {
  // fail puts an obstacle in the way of the daily file, and heal removes it again.
  struct Case {
    std::string_view name;
    std::function<void()> fail;
    std::function<void()> heal;
  };
  const fs::path dir = logs_dir();
  const fs::path today = daily_file("2025-03-01");
  const Case cases[] = {
      {"no home folder", [] { logger::set_home_dir_for_testing([] { return std::optional<fs::path>(); }); },
       [] { logger::set_home_dir_for_testing(nullptr); }},
      // Root ignores permission bits, so these failures are made from the shape of the tree.
      {"a file where the folder goes", [&] { tolvane_test::write_file(dir, ""); }, [&] { fs::remove(dir); }},
      {"a folder where the daily file goes", [&] { fs::create_directories(today); }, [&] { fs::remove(today); }},
  };
  logger::set_clock_for_testing([] { return utc(2025, 3, 1, 10); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the logger could still hold the file opened in the case before, and the
    // obstacle would not matter.
    logger::reset_for_testing();
    c.fail();
    EXPECT_EQ(printed(logger::Level::Warn, "VEYRA", "lost"), "2025-03-01 10:00:00.000 [WARN] [VEYRA] lost\n");
    // Asks for a regular file, not for existence, because in the last case a folder has that name.
    EXPECT_FALSE(fs::is_regular_file(today));

    c.heal();
    // No reset in between: the logger itself has to try the file again on its next call.
    EXPECT_EQ(printed(logger::Level::Info, "VEYRA", "kept"), "2025-03-01 10:00:00.000 [INFO] [VEYRA] kept\n");
    // The line that failed is not written later; the file holds only the new one.
    EXPECT_EQ(tolvane_test::read_file(today), "2025-03-01 10:00:00.000 [INFO] [VEYRA] kept\n");
    // The next case needs the path of the logs folder to be free, since it may place a plain file
    // there.
    fs::remove_all(home_ / ".tol-vane");
  }
}

// The file system refuses the daily file part of a line, then all of one, then takes lines again:
// a file size limit cuts a write short exactly where a full disk would.
TEST_F(LoggerTest, AFailedWriteIsToldOnceAndTheNextLineStartsOnItsOwn) {
  logger::set_clock_for_testing([] { return utc(2025, 3, 1, 10); });
  const fs::path today = daily_file("2025-03-01");
  const std::string stamp = "2025-03-01 10:00:00.000 [INFO] [VEYRA] ";
  // Longer than what standard error is told, which the limit holds to as well while it is captured.
  const std::string long_message = "first " + std::string(1000, 'x');
  printed(logger::Level::Info, "VEYRA", long_message);
  const std::string first = stamp + long_message + "\n";
  ASSERT_EQ(tolvane_test::read_file(today), first);

  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that the
  // logger can report.
  const auto previous_signal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tight = before;
  // Leaves room for 10 more bytes, so the next line is cut after its date, "2025-03-01". Only the
  // soft limit is lowered, which a process may raise again up to the hard one.
  tight.rlim_cur = first.size() + 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
  testing::internal::CaptureStderr();
  printed(logger::Level::Info, "VEYRA", "torn by the limit");
  // The file is at its limit by now, so not one byte is taken; the message on standard error must
  // still appear only once.
  printed(logger::Level::Info, "VEYRA", "not taken at all");
  const std::string told = testing::internal::GetCapturedStderr();
  // Lifted before the checks that follow, because the limit holds for every file this process
  // writes.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
  std::signal(SIGXFSZ, previous_signal);

  EXPECT_EQ(told, "Tolvane: cannot write the log file " + today.string() +
                      ": File too large; log lines go on to standard output\n");
  printed(logger::Level::Info, "VEYRA", "taken again");
  // The torn line keeps its 10 bytes and is closed with a line break, so the new line starts on
  // its own. Nothing is left of the line that was not taken at all.
  EXPECT_EQ(tolvane_test::read_file(today), first + (stamp + "torn by the limit").substr(0, 10) + "\n" + stamp +
                                                "taken again\n");

  // A disk that takes nothing at all: told once, with the system's words for it.
  fs::remove(today);
  // Makes the logger open its file anew; otherwise it could go on with the one just removed from
  // the folder.
  logger::reset_for_testing();
  // On Linux every write to /dev/full fails as if the disk had no space left, while opening it
  // works.
  fs::create_symlink("/dev/full", today);
  testing::internal::CaptureStderr();
  printed(logger::Level::Info, "VEYRA", "full");
  printed(logger::Level::Info, "VEYRA", "still full");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Tolvane: cannot write the log file " + today.string() +
                ": No space left on device; log lines go on to standard output\n");
}

// The start makes each message unique and the letter shows its thread, which must stay below 26.
// Lengths vary to mix short and long writes: thread 1, index 2 gives 50 + 165 = 215 letters "b".
// With 8 threads and 200 messages each they run from 50 to 4350.
std::string thread_message(int thread, int index) {
  return "t" + std::to_string(thread) + "-" + std::to_string(index) + ":" +
         std::string(static_cast<std::size_t>(50 + (thread * 131 + index * 17) % 5000), static_cast<char>('a' + thread));
}

// Every line must be exactly one whole message, and every message must appear once.
void expect_whole_lines(const std::string& text, int threads, int per_thread) {
  std::set<std::string> expected;
  for (int t = 0; t < threads; ++t) {
    for (int i = 0; i < per_thread; ++i) expected.insert(thread_message(t, i));
  }
  std::set<std::string> seen;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::string prefix = "2025-03-01 12:00:00.000 [INFO] [LOAD] ";
    ASSERT_TRUE(line.starts_with(prefix)) << line.substr(0, 80);
    const std::string message = line.substr(prefix.size());
    // A line mixed from two messages matches none of the expected ones and stops the check here;
    // the output is cut to 80 characters because messages can be thousands long.
    ASSERT_TRUE(expected.contains(message)) << message.substr(0, 80);
    EXPECT_TRUE(seen.insert(message).second) << message.substr(0, 80);
  }
  // Seen messages are all expected and none is counted twice, so equal sizes mean that none is
  // missing.
  EXPECT_EQ(seen.size(), expected.size());
}

TEST_F(LoggerTest, ConcurrentCallersWriteWholeLines) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 200;
  // A fixed time keeps the lines in one file and gives them the same stamp, which
  // expect_whole_lines relies on.
  logger::set_clock_for_testing([] { return utc(2025, 3, 1); });

  testing::internal::CaptureStdout();
  {
    // The threads are joined when this scope ends, so the capture is read only after the last line
    // was logged.
    std::vector<std::jthread> workers;
    for (int t = 0; t < kThreads; ++t) {
      workers.emplace_back([t] {
        for (int i = 0; i < kPerThread; ++i) logger::info("LOAD", thread_message(t, i));
      });
    }
  }
  const std::string printed_text = testing::internal::GetCapturedStdout();

  expect_whole_lines(printed_text, kThreads, kPerThread);
  expect_whole_lines(tolvane_test::read_file(daily_file("2025-03-01")), kThreads, kPerThread);
}

}  // namespace
