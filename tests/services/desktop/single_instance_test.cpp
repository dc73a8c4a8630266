// One instance per user: real launches as separate processes, crashes, races, and hostile clients.
#include "services/desktop/single_instance.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "child_process.hpp"
#include "hang_limit.hpp"
#include "manifest/identity.hpp"
#include "temp_dir.hpp"
#include "types/json.hpp"

namespace tol_vane_desktop_lib::services::single_instance {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tolvane_test::ChildProcess;
using tolvane_test::kHangLimit;
using tolvane_test::TempDir;

// Names the files in the instance folder: the tests expect kName + ".sock" for the socket and
// kName + ".lock" for the lock.
const std::string kName(manifest::kAppIdentity.identifier);

// Writes straight to the descriptor. A launch ends by _Exit or by a signal, and neither is sure to
// flush a stdio buffer, so buffered lines could be lost.
void print_line(const std::string& text) {
  const std::string line = text + "\n";
  (void)!::write(STDOUT_FILENO, line.data(), line.size());
}

// One launch of the application, played by this binary when a test starts it with
// TOLVANE_TEST_LAUNCH_DIR set. It prints "primary", "secondary" or "error: <text>"; as the
// primary it then prints "second-instance <json>" for each later launch until it is killed.
int play_launch(const char* dir) {
  // Must come before acquire, so that the launch is already in this folder when its working
  // directory is reported. Exit code 3 keeps a failed chdir apart from code 2 for a failed
  // acquire.
  if (const char* cwd = std::getenv("TOLVANE_TEST_LAUNCH_CWD")) {
    if (::chdir(cwd) != 0) return 3;
  }
  // A later launch can reach the listener before "primary" is printed; its line waits for that one,
  // so that "primary" is always the first line of the primary.
  std::promise<void> announced;
  // A shared_future can be copied along with the callback that captures it, and waited on once for
  // each later launch; a plain future allows neither.
  std::shared_future<void> primary_printed = announced.get_future().share();
  auto outcome = acquire(dir, kName, [primary_printed](std::vector<std::string> args, std::string cwd) {
    primary_printed.wait();
    print_line("second-instance " + Json{{"args", args}, {"cwd", cwd}}.dump());
  });
  if (!outcome) {
    print_line("error: " + outcome.error());
    return 2;
  }
  if (std::holds_alternative<Secondary>(*outcome)) {
    print_line("secondary");
    return 0;
  }
  print_line("primary");
  // Stays after the print. The other way round, a waiting callback could write its
  // "second-instance" line before "primary".
  announced.set_value();
  // Keeps `outcome`, and with it the Primary, alive until the process is killed. pause returns
  // after a handled signal, hence the loop.
  for (;;) ::pause();
}

// Runs during static initialization, before main and so before any test starts. With the variable
// set, _Exit ends the process here, without running tests or static destructors. play_launch uses
// kName, so kName must stay defined above this line: within one source file, such objects are
// initialized in order of definition.
[[maybe_unused]] const bool kPlaysALaunch = [] {
  if (const char* dir = std::getenv("TOLVANE_TEST_LAUNCH_DIR")) std::_Exit(play_launch(dir));
  return false;
}();

// The resolved path of this test binary. It is both what launch starts and the first argument the
// tests expect to see reported.
std::string self() { return fs::read_symlink("/proc/self/exe").string(); }

// Starts this binary again with TOLVANE_TEST_LAUNCH_DIR set, which makes it play one launch in
// `dir` instead of running tests. `extra` follows the program name in the arguments; without `cwd`
// the child makes no chdir.
std::unique_ptr<ChildProcess> launch(const fs::path& dir, std::vector<std::string> extra = {},
                                     std::optional<fs::path> cwd = std::nullopt) {
  std::vector<std::string> argv{self()};
  argv.insert(argv.end(), extra.begin(), extra.end());
  std::map<std::string, std::optional<std::string>> env{{"TOLVANE_TEST_LAUNCH_DIR", dir.string()}};
  if (cwd) env["TOLVANE_TEST_LAUNCH_CWD"] = cwd->string();
  return std::make_unique<ChildProcess>(std::move(argv), std::move(env));
}

// The launches a primary reported, once `count` have arrived (or the time ran out).
std::vector<Json> reported_launches(ChildProcess& primary, std::size_t count) {
  const std::string prefix = "second-instance ";
  std::vector<Json> found;
  const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
  for (;;) {
    // Each round parses the lines again from the start; without clearing, earlier reports would be
    // counted twice.
    found.clear();
    for (const auto& line : primary.lines()) {
      if (line.starts_with(prefix)) found.push_back(Json::parse(line.substr(prefix.size())));
    }
    if (found.size() >= count || std::chrono::steady_clock::now() >= deadline) return found;
    // No launch prints such a line, so this serves as a pause of up to 50 ms between rounds.
    primary.wait_for_line("\x01", 50ms);  // reads whatever arrives
  }
}

// The arguments include spaces, non-ASCII text and an empty string, each of which has to arrive
// unchanged and as a separate argument.
TEST(SingleInstanceTest, ASecondLaunchHandsItsArgumentsAndFolderToTheFirst) {
  TempDir root;
  const fs::path dir = root / "run";
  auto first = launch(dir);
  // The second launch may start only after this, or it could win the role of primary itself.
  ASSERT_TRUE(first->wait_for_line("primary", kHangLimit)) << first->output();

  const fs::path work = root / "工作 目录";
  fs::create_directories(work);
  auto second = launch(dir, {"--open", "笔记 草稿.txt", ""}, work);
  EXPECT_EQ(second->wait_exit(kHangLimit), std::optional<int>(0));
  // The exit of the process does not mean its output has been read; the exact comparison below
  // needs the pipe drained first.
  second->read_until_eof(kHangLimit);
  EXPECT_EQ(second->output(), "secondary\n");

  const auto reported = reported_launches(*first, 1);
  ASSERT_EQ(reported.size(), 1u) << first->output();
  EXPECT_EQ(reported[0]["args"], Json({self(), "--open", "笔记 草稿.txt", ""}));
  // The kernel reports a working directory with symbolic links resolved, so the expected path is
  // made canonical too, in case the temporary folder is reached through a link.
  EXPECT_EQ(reported[0]["cwd"], fs::canonical(work).string());
}

// SIGKILL leaves the process no chance to clean up. The kernel drops its lock, but the socket file
// stays, and the next launch has to get past it and then serve later launches itself.
TEST(SingleInstanceTest, ALaunchAfterAKilledInstanceBecomesTheNewOne) {
  TempDir root;
  const fs::path dir = root / "run";
  auto crashed = launch(dir);
  ASSERT_TRUE(crashed->wait_for_line("primary", kHangLimit)) << crashed->output();
  crashed->signal(SIGKILL);
  EXPECT_EQ(crashed->wait_exit(kHangLimit), std::nullopt);  // killed, not exited
  // Confirms the starting point: without the stale socket, the rest would only test an ordinary
  // first launch.
  ASSERT_TRUE(fs::is_socket(dir / (kName + ".sock")));  // left behind

  auto next = launch(dir);
  ASSERT_TRUE(next->wait_for_line("primary", kHangLimit)) << next->output();
  auto later = launch(dir, {"--after-crash"});
  EXPECT_EQ(later->wait_exit(kHangLimit), std::optional<int>(0));
  const auto reported = reported_launches(*next, 1);
  ASSERT_EQ(reported.size(), 1u) << next->output();
  EXPECT_EQ(reported[0]["args"], Json({self(), "--after-crash"}));
}

// The eight launches start without waiting for one another, so any of them may win. Each carries
// its index as an argument, which lets the test compare the launches that called themselves
// secondary with those the primary heard from.
TEST(SingleInstanceTest, SimultaneousLaunchesGiveExactlyOnePrimary) {
  TempDir root;
  const fs::path dir = root / "run";
  constexpr int kLaunches = 8;
  std::vector<std::unique_ptr<ChildProcess>> launches;
  for (int i = 0; i < kLaunches; ++i) launches.push_back(launch(dir, {std::to_string(i)}));

  ChildProcess* primary = nullptr;
  std::set<std::string> told;
  for (int i = 0; i < kLaunches; ++i) {
    auto& child = *launches[static_cast<std::size_t>(i)];
    // The role is not known yet, so any first line will do.
    ASSERT_TRUE(child.wait_for_line("", kHangLimit)) << "launch " << i << " said nothing";
    // The winner may already have printed reports of other launches; play_launch makes sure its
    // role comes first.
    const std::string said = child.lines().front();
    if (said == "primary") {
      EXPECT_EQ(primary, nullptr) << "a second primary: launch " << i;
      primary = &child;
    } else {
      EXPECT_EQ(said, "secondary") << "launch " << i;
      EXPECT_EQ(child.wait_exit(kHangLimit), std::optional<int>(0)) << "launch " << i;
      told.insert(std::to_string(i));
    }
  }
  ASSERT_NE(primary, nullptr);
  std::set<std::string> heard;
  // args[0] is the binary and args[1] the index given at launch.
  for (const auto& reported : reported_launches(*primary, kLaunches - 1)) heard.insert(reported["args"][1]);
  EXPECT_EQ(heard, told) << primary->output();
  // The sets above would hide a launch reported twice, so the reports are counted as well: 8
  // launches leave 7.
  EXPECT_EQ(reported_launches(*primary, kLaunches - 1).size(), static_cast<std::size_t>(kLaunches - 1));
}

// What the primary's callback received, for the tests that run both sides in this process.
struct Heard {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<Launch> launches;

  // The callback keeps a pointer to this object, so a Heard must outlive the Primary that calls
  // it. The tests declare it before the outcome for that reason.
  OnSecondInstance callback() {
    return [this](std::vector<std::string> args, std::string cwd) {
      std::lock_guard lock(mutex);
      launches.push_back({std::move(args), std::move(cwd)});
      arrived.notify_all();
    };
  }
  // Returns a copy taken under the lock, since the callback may still add to the list. After the
  // limit it returns what has arrived, and the caller's size check fails.
  std::vector<Launch> wait_for(std::size_t count) {
    std::unique_lock lock(mutex);
    arrived.wait_for(lock, kHangLimit, [&] { return launches.size() >= count; });
    return launches;
  }
};

// The mask keeps the permission, set-id and sticky bits and drops the file type. A failed stat
// gives 0, which matches none of the expected modes.
unsigned mode_of(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(SingleInstanceTest, KeepsItsFilesPrivateAndRemovesTheSocketWhenDone) {
  TempDir root;
  // Two levels are missing, so acquire has to create both, and each is checked for mode 0700.
  const fs::path dir = root / "missing" / "run";
  const fs::path socket = dir / (kName + ".sock");
  Heard heard;
  {
    auto outcome = acquire(dir, kName, heard.callback(), {.launch = {{"app"}, "/"}});
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Primary>>(*outcome));
    EXPECT_EQ(mode_of(root / "missing"), 0700u);
    EXPECT_EQ(mode_of(dir), 0700u);
    EXPECT_EQ(mode_of(socket), 0600u);
    EXPECT_TRUE(fs::is_socket(socket));

    // `launch` gives the arguments and folder to report, in place of those of the test process. No
    // callback is needed, since this side is expected to end up as the secondary.
    auto second = acquire(dir, kName, nullptr, {.launch = {{"tol-vane-desktop", "--x"}, "/home/u"}});
    ASSERT_TRUE(second.ok()) << second.error();
    EXPECT_TRUE(std::holds_alternative<Secondary>(*second));
    const auto launches = heard.wait_for(1);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].args, (std::vector<std::string>{"tol-vane-desktop", "--x"}));
    EXPECT_EQ(launches[0].cwd, "/home/u");
  }
  // The end of the block destroyed the Primary. symlink_status does not follow links, so even a
  // dangling link at this path would count as still there.
  EXPECT_FALSE(fs::exists(fs::symlink_status(socket)));
  // Becoming primary again shows that the lock was released along with the socket.
  auto again = acquire(dir, kName, nullptr, {.launch = {{"app"}, "/"}});
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_TRUE(std::holds_alternative<std::unique_ptr<Primary>>(*again));
}

// Sends `bytes` on a fresh connection and tells whether any answer came back before the close.
bool answered(const fs::path& socket, const std::string& bytes) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The structure starts out zeroed and the copy stops one byte short, so the path always ends in
  // a NUL.
  std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    ADD_FAILURE() << "cannot connect: " << std::strerror(errno);
    return false;
  }
  // Without these limits, a primary that neither reads nor closes would hang the test. A receive
  // that times out counts as no answer.
  timeval limit{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  for (std::size_t sent = 0; sent < bytes.size();) {
    // The primary may close while an oversized message is still being sent; without MSG_NOSIGNAL
    // the resulting SIGPIPE would end the test process. A send can also take just part of the
    // bytes, so the loop continues from `sent`.
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the primary stopped reading: dropped
    sent += static_cast<std::size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
  char reply[64];
  // The sending side is shut down by now, so a primary still waiting for a line feed sees the end
  // of input. 0 means closed without an answer and -1 an error or timeout; both count as not
  // answered.
  const ssize_t got = ::recv(fd, reply, sizeof reply, 0);
  ::close(fd);
  return got > 0;
}

TEST(SingleInstanceTest, DropsMalformedMessagesAndKeepsServing) {
  TempDir root;
  Heard heard;
  auto outcome = acquire(root.path(), kName, heard.callback(), {.launch = {{"app"}, "/"}});
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  const fs::path socket = root / (kName + ".sock");

  // Most rows break one rule: the JSON, the type or presence of a field, or the closing line feed.
  // The last two pass kMaxMessageBytes, one as endless text without a line feed and one as an
  // otherwise valid message.
  const std::string hostile[] = {
      "not json\n",
      "[\"args\", \"cwd\"]\n",
      "{\"args\": \"--open\", \"cwd\": \"/\"}\n",
      "{\"args\": [\"a\", 1], \"cwd\": \"/\"}\n",
      "{\"args\": [\"a\"]}\n",
      "{\"args\": [\"a\"], \"cwd\": \"/\"}",  // no line feed before the close
      std::string(kMaxMessageBytes + 4096, 'a'),
      "{\"args\": [\"" + std::string(kMaxMessageBytes, 'b') + "\"], \"cwd\": \"/\"}\n",
  };
  for (const auto& message : hostile) EXPECT_FALSE(answered(socket, message)) << message.substr(0, 60);

  // The same helper gets an answer for a valid message, so the refusals above came from the
  // content and not from the way it was sent.
  EXPECT_TRUE(answered(socket, "{\"args\": [\"app\", \"--valid\"], \"cwd\": \"/srv\"}\n"));
  auto second = acquire(root.path(), kName, nullptr, {.launch = {{"app", "--second"}, "/tmp"}});
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_TRUE(std::holds_alternative<Secondary>(*second));
  const auto launches = heard.wait_for(2);
  // Exactly two entries, the valid message and the second launch, so none of the malformed ones
  // reached the callback.
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[0].args, (std::vector<std::string>{"app", "--valid"}));
  EXPECT_EQ(launches[1].args, (std::vector<std::string>{"app", "--second"}));
}

// Plays an instance that has taken the lock but does not listen yet. flock belongs to the open
// file description, so an acquire in this same process that opens the file itself is blocked just
// as another process would be.
UniqueFd hold_lock(const fs::path& dir) {
  UniqueFd lock(::open((dir / (kName + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  EXPECT_EQ(::flock(lock.get(), LOCK_EX), 0);
  return lock;
}

TEST(SingleInstanceTest, ALaunchWaitsForAnInstanceStillStartingUpOrTakesOverFromOneThatDied) {
  TempDir root;
  const fs::path socket = root / (kName + ".sock");

  // The instance holding the lock starts listening only after the later launch first looked.
  UniqueFd lock = hold_lock(root.path());
  // Runs on its own thread, because acquire does not return until the holder answers, dies or
  // exhausts its patience.
  auto early = std::async(std::launch::async, [&] {
    return acquire(root.path(), kName, nullptr, {.launch = {{"app", "--early"}, "/"}});
  });
  // Time for the launch to find the lock taken and nobody listening. If it starts later than that,
  // the outcome is the same but the waiting goes untested.
  std::this_thread::sleep_for(300ms);
  UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener.get(), 4), 0);
  Heard heard;
  {
    // Assembled by hand from the held lock and the listening socket, since a call to acquire would
    // find the lock taken. A connection made after listen waits in the queue until this Primary
    // accepts it.
    Primary starting(std::move(lock), std::move(listener), UniqueFd(::eventfd(0, EFD_CLOEXEC)), socket,
                     heard.callback());
    auto outcome = early.get();
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    EXPECT_TRUE(std::holds_alternative<Secondary>(*outcome));
    const auto launches = heard.wait_for(1);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].args, (std::vector<std::string>{"app", "--early"}));
  }

  // The holder dies before it ever listens: the waiting launch becomes the instance.
  lock = hold_lock(root.path());
  auto orphan = std::async(std::launch::async, [&] {
    return acquire(root.path(), kName, nullptr, {.launch = {{"app"}, "/"}});
  });
  std::this_thread::sleep_for(300ms);
  // Closing the descriptor releases the lock, as the death of a process would.
  lock.reset();
  auto outcome = orphan.get();
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_TRUE(std::holds_alternative<std::unique_ptr<Primary>>(*outcome));
}

TEST(SingleInstanceTest, GivesUpWithATextWhenTheHolderNeverAnswers) {
  TempDir root;
  const fs::path lock_path = root / (kName + ".lock");
  UniqueFd held = hold_lock(root.path());

  const auto started = std::chrono::steady_clock::now();
  // Nobody listens while the lock stays held, so acquire must use up its whole patience and then
  // fail. The lower bound on the time shows it does not give up early.
  auto outcome = acquire(root.path(), kName, nullptr, {.launch = {{"app"}, "/"}, .patience = 300ms});
  EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), "single instance: another instance holds " + lock_path.string() +
                                 " but does not answer on " + (root / (kName + ".sock")).string());

  // A Unix socket path has room for 108 bytes on Linux, so one component of 120 characters is too
  // long wherever the temporary folder lies.
  const fs::path deep = root / std::string(120, 'd');
  auto too_long = acquire(deep, kName, nullptr, {.launch = {{"app"}, "/"}});
  ASSERT_FALSE(too_long.ok());
  EXPECT_TRUE(too_long.error().starts_with("single instance: the socket path is too long"))
      << too_long.error();
}

}  // namespace
}  // namespace tol_vane_desktop_lib::services::single_instance
