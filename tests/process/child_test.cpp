// Child processes: what a spawn reports when it cannot run, what the child inherits and what it
// must not, and that no child outlives its handle as a zombie or survives its spawner.
#include "process/child.hpp"

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <thread>

#include "hang_limit.hpp"
#include "process/run.hpp"
#include "sidecar_sandbox.hpp"
#include "temp_dir.hpp"

namespace tol_vane_desktop_lib::process {
namespace {

using namespace std::chrono_literals;
using tolvane_test::eventually;
using tolvane_test::process_gone;
using tolvane_test::ScopedEnv;
using tolvane_test::TempDir;

Command tool(std::string program, std::vector<std::string> args = {}) {
  return Command{.program = std::move(program), .args = std::move(args), .working_dir = {}, .env = {}};
}

std::string captured_out(const Command& command) {
  auto run = run_capture(command);
  EXPECT_TRUE(run) << (run ? "" : run.error());
  return run ? run->out : "";
}

TEST(ChildSpawn, ReportsTheSystemErrorOfAProgramThatCannotRun) {
  TempDir dir;
  tolvane_test::write_file(dir / "plain.txt", "not a program");
  const struct {
    const char* name;
    Command command;
    const char* error;
  } cases[] = {
      {"missing path", tool((dir / "missing").string()), "No such file or directory"},
      {"bare name not in PATH", tool("tolvane-no-such-tool"), "No such file or directory"},
      {"empty program", tool(""), "No such file or directory"},
      {"file without the x bit", tool((dir / "plain.txt").string()), "Permission denied"},
      {"a folder", tool(dir.path().string()), "Permission denied"},
      {"missing working folder", Command{.program = "true", .args = {}, .working_dir = dir / "gone", .env = {}},
       "No such file or directory"},
  };
  for (const auto& c : cases) {
    auto child = Child::spawn(c.command);
    ASSERT_FALSE(child) << c.name;
    EXPECT_EQ(child.error(), c.error) << c.name;
  }
  // A child whose exec failed was reaped before the error came back.
  EXPECT_TRUE(tolvane_test::zombie_children().empty());
}

TEST(ChildSpawn, ExitStatusOfANormalEndAndOfASignal) {
  const struct {
    const char* script;
    ExitStatus status;
  } cases[] = {
      {"exit 0", {0, 0}},
      {"exit 3", {3, 0}},
      {"kill -TERM $$", {std::nullopt, SIGTERM}},
      {"kill -KILL $$", {std::nullopt, SIGKILL}},
  };
  for (const auto& c : cases) {
    auto child = Child::spawn(tool("sh", {"-c", c.script}));
    ASSERT_TRUE(child) << c.script;
    EXPECT_EQ(child->wait(), c.status) << c.script;
    // Once reaped, the status stays and a kill does nothing.
    child->kill();
    auto again = child->try_wait();
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, c.status) << c.script;
  }
}

TEST(ChildSpawn, ArgumentsReachTheProgramUnchangedWithoutAShell) {
  EXPECT_EQ(captured_out(tool("printf", {"[%s]\\n", "two words", "'quoted'", "$HOME", ""})),
            "[two words]\n['quoted']\n[$HOME]\n[]\n");
}

TEST(ChildSpawn, EnvironmentIsInheritedWithTheCommandsEntriesOnTop) {
  ScopedEnv inherited("TOLVANE_CHILD_INHERITED", "from the parent");
  ScopedEnv replaced("TOLVANE_CHILD_REPLACED", "outer");
  Command command = tool("env");
  command.env = {{"TOLVANE_CHILD_REPLACED", "inner"}, {"TOLVANE_CHILD_ADDED", "new"}};
  const std::string out = captured_out(command);
  EXPECT_NE(out.find("TOLVANE_CHILD_INHERITED=from the parent\n"), std::string::npos) << out;
  EXPECT_NE(out.find("TOLVANE_CHILD_ADDED=new\n"), std::string::npos) << out;
  EXPECT_NE(out.find("TOLVANE_CHILD_REPLACED=inner\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("TOLVANE_CHILD_REPLACED=outer"), std::string::npos) << out;
}

TEST(ChildSpawn, RunsInTheWorkingFolderAndFindsBareNamesInPath) {
  TempDir dir;
  tolvane_test::write_file(dir / "here-tool", "#!/bin/sh\npwd\n");
  ::chmod((dir / "here-tool").c_str(), 0755);
  ScopedEnv path("PATH", "/nonexistent:" + dir.path().string() + ":/usr/bin:/bin");
  Command command = tool("here-tool");
  command.working_dir = dir.path();
  EXPECT_EQ(captured_out(command), dir.path().string() + "\n");
}

TEST(ChildSpawn, StandardOutputAndErrorArriveApart) {
  auto run = run_capture(tool("sh", {"-c", "echo out; echo err >&2; exit 4"}));
  ASSERT_TRUE(run);
  EXPECT_EQ(run->out, "out\n");
  EXPECT_EQ(run->err, "err\n");
  EXPECT_EQ(run->status, (ExitStatus{4, 0}));
}

TEST(ChildSpawn, MuchOutputOnOnePipeDoesNotStallTheOther) {
  auto run = run_capture(tool("sh", {"-c", "head -c 300000 /dev/zero >&2; echo done"}));
  ASSERT_TRUE(run);
  EXPECT_EQ(run->out, "done\n");
  EXPECT_EQ(run->err.size(), 300000u);
}

TEST(ChildSpawn, OurPipeEndsDoNotLeakIntoOtherChildren) {
  auto first = Child::spawn(tool("sleep", {"30"}));
  ASSERT_TRUE(first);
  utils::UniqueFd out = first->take_stdout();
  struct stat info {};
  ASSERT_EQ(::fstat(out.get(), &info), 0);
  const std::string pipe_name = "pipe:[" + std::to_string(info.st_ino) + "]";
  const std::string listing = captured_out(tool("ls", {"-l", "/proc/self/fd"}));
  EXPECT_EQ(listing.find(pipe_name), std::string::npos) << listing;
}

// Descriptors some libraries open without close-on-exec (libcurl's sockets): a child holding one
// keeps a connection open after we closed ours.
TEST(ChildSpawn, DescriptorsOpenedWithoutCloseOnExecDoNotLeakIntoChildren) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  utils::UniqueFd ours(ends[0]);
  utils::UniqueFd theirs(ends[1]);
  struct stat info {};
  ASSERT_EQ(::fstat(ours.get(), &info), 0);
  const std::string socket_name = "socket:[" + std::to_string(info.st_ino) + "]";
  const std::string listing = captured_out(tool("ls", {"-l", "/proc/self/fd"}));
  EXPECT_EQ(listing.find(socket_name), std::string::npos) << listing;
  EXPECT_NE(listing.find("0 ->"), std::string::npos) << "the standard descriptors stay";
}

TEST(ChildSpawn, SignalMaskAndIgnoredSignalsAreNotInherited) {
  sigset_t blocked, previous;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &previous), 0);
  struct sigaction ignore {}, old_action {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGUSR2, &ignore, &old_action);

  const std::string status = captured_out(tool("cat", {"/proc/self/status"}));

  sigaction(SIGUSR2, &old_action, nullptr);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  EXPECT_NE(status.find("SigBlk:\t0000000000000000\n"), std::string::npos) << status;
  EXPECT_NE(status.find("SigIgn:\t0000000000000000\n"), std::string::npos) << status;
}

TEST(ChildLifetime, DiesWithTheThreadThatSpawnedIt) {
  std::optional<Child> child;
  std::thread([&] {
    auto spawned = Child::spawn(tool("sleep", {"30"}));
    if (spawned) child.emplace(std::move(*spawned));
  }).join();
  ASSERT_TRUE(child);
  std::optional<ExitStatus> ended;
  EXPECT_TRUE(eventually(
      [&] {
        auto status = child->try_wait();
        if (status && *status) ended = **status;
        return ended.has_value();
      },
      5s));
  EXPECT_EQ(ended, (ExitStatus{std::nullopt, SIGKILL}));
}

TEST(ChildLifetime, ADroppedHandleLeavesNeitherARunningChildNorAZombie) {
  const struct {
    const char* name;
    Command command;
  } cases[] = {
      {"still running", tool("sleep", {"30"})},
      {"already ended, never waited for", tool("true")},
  };
  for (const auto& c : cases) {
    int pid = 0;
    {
      auto child = Child::spawn(c.command);
      ASSERT_TRUE(child) << c.name;
      pid = child->pid();
      std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(eventually([&] { return process_gone(pid); }, tolvane_test::kHangLimit)) << c.name << ": state " << tolvane_test::process_state(pid).value_or('-');
  }
}

TEST(ChildLifetime, TryWaitReportsRunningUntilKilled) {
  auto child = Child::spawn(tool("sleep", {"30"}));
  ASSERT_TRUE(child);
  auto running = child->try_wait();
  ASSERT_TRUE(running);
  EXPECT_FALSE(*running);
  child->kill();
  EXPECT_EQ(child->wait(), (ExitStatus{std::nullopt, SIGKILL}));
  EXPECT_TRUE(process_gone(child->pid()));
}

TEST(ChildLifetime, AChildReapedBehindOurBackIsAnErrorNotAStrangersPid) {
  auto child = Child::spawn(tool("true"));
  ASSERT_TRUE(child);
  int ignored = 0;
  ASSERT_EQ(::waitpid(child->pid(), &ignored, 0), child->pid());
  auto status = child->try_wait();
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "No child processes");
}

}  // namespace
}  // namespace tol_vane_desktop_lib::process
