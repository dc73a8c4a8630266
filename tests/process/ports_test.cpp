// Loopback ports: probing one, reading lsof's process ids, and freeing a port from its listeners
// without touching the app itself or the clients connected to it.
#include "process/ports.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "child_process.hpp"
#include "hang_limit.hpp"
#include "sidecar_sandbox.hpp"

namespace tol_vane_desktop_lib::utils {
namespace {

using namespace std::chrono_literals;
using tolvane_test::ChildProcess;
using tolvane_test::eventually;

// Dead: a zombie waiting for the test to reap it, or gone.
bool ended(int pid) {
  auto state = tolvane_test::process_state(pid);
  return !state || *state == 'Z';
}

std::string node_script(const char* name) { return (tolvane_test::fake_sidecars_dir() / name).string(); }

TEST(ParsePidLines, Table) {
  const struct {
    const char* output;
    std::vector<std::uint32_t> pids;
  } cases[] = {
      {"", {}},
      {"123\n456\n", {123, 456}},
      {"456\n123", {456, 123}},
      {" 7 \r\n\t8\t\n", {7, 8}},
      {"+42\n", {42}},
      {"0\n5\n", {5}},
      {"\n\n9\n", {9}},
      {"abc\n12x\n-3\n++4\n1 2\n", {}},
      {"4294967296\n4294967295\n", {4294967295u}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_pid_lines(c.output), c.pids) << c.output;
}

TEST(CheckPortListening, TrueForAListenerFalseAtOnceForASilentPort) {
  Runtime runtime(1, 1);
  tolvane_test::OwnListener listener;
  EXPECT_TRUE(runtime.block_on(check_port_listening(listener.port())));

  const std::uint16_t silent = tolvane_test::free_port();
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(runtime.block_on(check_port_listening(silent)));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);  // no retry, which takes about 3 s
}

// A hung server whose queue is full drops the probe's SYN: the connect would wait through every
// retry (about 2 min) and then call the port free.
TEST(CheckPortListening, TrueWithinSecondsForAListenerThatTakesNoConnections) {
  Runtime runtime(1, 1);
  tolvane_test::StuckListener stuck;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(runtime.block_on(check_port_listening(stuck.port())));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST(KillProcessByPort, KillsAForeignListenerWithOneLine) {
  ChildProcess holder({tolvane_test::real_node().string(), node_script("port-holder.cjs"), "0"});
  ASSERT_TRUE(holder.wait_for_line("port ", tolvane_test::kHangLimit)) << holder.output();
  const auto port = static_cast<std::uint16_t>(std::stoi(holder.lines().back().substr(5)));

  testing::internal::CaptureStdout();
  kill_process_by_port(port);
  const std::string printed = testing::internal::GetCapturedStdout();

  EXPECT_EQ(printed, "[Cleanup] Killing process on port " + std::to_string(port) +
                         " (PID: " + std::to_string(holder.pid()) + ")\n");
  EXPECT_TRUE(eventually([&] { return ended(holder.pid()); }, tolvane_test::kHangLimit));
  // node's other threads may still hold the socket for a moment after its main thread ended.
  EXPECT_TRUE(eventually([&] { return !tolvane_test::port_answers(port); }, tolvane_test::kHangLimit));
}

TEST(KillProcessByPort, LeavesClientsOfThePortAndTheAppItselfAlone) {
  tolvane_test::OwnListener listener;
  ChildProcess client({tolvane_test::real_node().string(), node_script("port-client.cjs"),
                       std::to_string(listener.port())});
  ASSERT_TRUE(client.wait_for_line("connected", tolvane_test::kHangLimit)) << client.output();

  testing::internal::CaptureStdout();
  kill_process_by_port(listener.port());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(ended(client.pid()));
  EXPECT_TRUE(tolvane_test::port_answers(listener.port()));
}

// A listening socket shared by this process and two children, as after a fork: the children are
// killed, one line each, and this process is skipped.
TEST(KillProcessByPort, KillsEveryOtherListenerOfASharedSocket) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);  // inherited by the children on purpose
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(fd, 4), 0);
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  const std::uint16_t port = ntohs(address.sin_port);

  std::vector<pid_t> children;
  for (int i = 0; i < 2; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    children.push_back(pid);
  }

  testing::internal::CaptureStdout();
  kill_process_by_port(port);
  const std::string printed = testing::internal::GetCapturedStdout();

  for (const pid_t pid : children) {
    const std::string line = "[Cleanup] Killing process on port " + std::to_string(port) + " (PID: " + std::to_string(pid) + ")\n";
    EXPECT_NE(printed.find(line), std::string::npos) << printed;
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  }
  EXPECT_EQ(printed.find("(PID: " + std::to_string(::getpid()) + ")"), std::string::npos) << printed;
  ::close(fd);
}

TEST(KillProcessByPort, NothingOnThePortDoesNothing) {
  testing::internal::CaptureStdout();
  kill_process_by_port(tolvane_test::free_port());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(KillProcessTreeByPid, KillsThatProcess) {
  ChildProcess sleeper({"/bin/sleep", "30"});
  kill_process_tree_by_pid(static_cast<std::uint32_t>(sleeper.pid()));
  EXPECT_TRUE(eventually([&] { return ended(sleeper.pid()); }, tolvane_test::kHangLimit));
}

}  // namespace
}  // namespace tol_vane_desktop_lib::utils
