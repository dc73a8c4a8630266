// One sidecar under its manager, on a port of the test's choosing: every way a start can end, what
// a stop does while others hold the handle, what the sidecar's output becomes, and that no child is
// left behind unowned.
#include "sidecar/mcp_service_manager.hpp"

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <regex>

#include "child_process.hpp"
#include "fake_app_handle.hpp"
#include "hang_limit.hpp"
#include "sidecar/node_path.hpp"
#include "sidecar_sandbox.hpp"

namespace tol_vane_desktop_lib::mcp_common {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tolvane_test::eventually;
using tolvane_test::process_gone;
using StartResult = Result<types::McpStatus>;

// Drives a manager for the service "svc" against child processes in a throw-away sandbox and
// judges it from outside: by the returned result, the log file, the emitted events, the held pid
// and the port. A case first calls install or make_manager, since the fixture begins without a
// manager; start and stop then block the test thread on the app's runtime. Cases that must act
// while a start is still under way use start_in_background and keep its future. TearDown ends what
// is left in a fixed order: the child, the output readers, the manager, then a look for unreaped
// children.
constexpr const char* kScript = "svc-node/index.cjs";

// The probes and the reclaim at a tenth of their pace, so the cases stay short. The readiness
// wait stays long (60 s): node itself may take many seconds to start on a small, busy machine; the
// cases about the time-out set their own.
constexpr ManagerTiming kFast{.probe_interval = 50ms,
                              .readiness_probes = 1200,
                              .exit_check_every = 4,
                              .reclaim_waits = 10,
                              .stop_lock_wait = 300ms,
                              .stop_probes = 6};

// Fails the first thing a start asks of its app handle, so the error text of that step can be
// checked without touching the sandbox.
class NoResources : public tolvane_test::FakeAppHandle {
 public:
  Result<fs::path> resource_dir() override { return err("no resource folder here"); }
};

// GoogleTest builds a new fixture for each test, so log, events, port and sandbox begin fresh per
// case; within one case they add up over repeated starts, which several checks have to allow for.
class ManagerTest : public ::testing::Test {
 protected:
  // Declared in this order so the manager (and its children) go before the app they report to.
  tolvane_test::SidecarSandbox sandbox;
  tolvane_test::FakeAppHandle app{4};
  std::uint16_t port = tolvane_test::free_port();
  // Null until make_manager runs. A case may also reset it itself to test the manager's own end,
  // and TearDown then has nothing left to do.
  std::unique_ptr<McpServiceManager> manager;

  void SetUp() override { app.resources = sandbox.resources(); }

  // The order matters: the stop ends the child, which closes its pipes, which lets the readers
  // reach their end, and only then is the manager destroyed. Zombies are polled for rather than
  // checked once, because a killed child may be reaped a moment later.
  void TearDown() override {
    if (!manager) return;
    stop();
    EXPECT_TRUE(manager->readers()->all_finished_within(tolvane_test::kHangLimit));
    manager.reset();
    EXPECT_TRUE(eventually([] { return tolvane_test::zombie_children().empty(); }, tolvane_test::kHangLimit));
  }

  // node and the stand-in `fake` installed as the service "svc".
  void install(const char* fake, ManagerTiming timing = kFast, std::vector<std::string> args = {}) {
    sandbox.install_node();
    sandbox.install_sidecar(kScript, fake, port);
    make_manager(timing, std::move(args));
  }
  void make_manager(ManagerTiming timing = kFast, std::vector<std::string> args = {}) {
    // May be called again within a case to change the timing: the new manager is built first, then
    // the assignment destroys the previous one. The new one knows nothing of a child the old one
    // held.
    manager = std::make_unique<McpServiceManager>("svc", kScript, std::move(args), port, timing, "svc-terminated");
  }

  // The handle passed in answers the manager's questions, but the coroutine runs on the fixture
  // app's runtime whichever handle that is.
  StartResult start(AppHandle& through) { return app.runtime().block_on(manager->start(through)); }
  StartResult start() { return start(app); }
  void stop() { app.runtime().block_on(manager->stop()); }

  // Gives back a future so the test can kill, stop or start again meanwhile. The result sits
  // inside an optional, so callers check two levels: `status && !*status` means the coroutine
  // delivered a result and that result is an error. The manager must outlive the future.
  std::future<std::optional<StartResult>> start_in_background() {
    // Manager and app come in as parameters, not captures: a coroutine keeps its parameters,
    // references included, in its own frame, while captures would vanish with this lambda object
    // when the function returns.
    auto wrapped = [](McpServiceManager& m, AppHandle& a) -> Task<std::optional<StartResult>> {
      co_return co_await m.start(a);
    };
    return asio::co_spawn(app.runtime().executor(), wrapped(*manager, app), asio::use_future);
  }

  // The child the manager holds once a start has stored it.
  int wait_for_held_pid() {
    std::optional<int> pid;
    // The predicate stores the pid it saw, so the value returned is the one that ended the wait
    // and not a second reading that might differ. EXPECT is used because ASSERT needs a function
    // returning void; after a time-out the result is -1.
    EXPECT_TRUE(eventually([&] { return (pid = manager->held_pid_for_testing()).has_value(); }, tolvane_test::kHangLimit));
    return pid.value_or(-1);
  }

  // Matches from the level up to the line's end, so a message that is merely the beginning of a
  // longer line does not count. The whole log is searched, so a line from an earlier start in the
  // same case counts as well.
  bool logged(const char* level, const std::string& message) const {
    return sandbox.log_text().find(std::string("[") + level + "] [svc] " + message + "\n") != std::string::npos;
  }

  // Keeps the order in which the app recorded the events, which lets cases compare whole lists and
  // so catch extra, repeated or swapped ones.
  std::vector<Json> payloads(const std::string& event) const {
    std::vector<Json> found;
    for (const auto& emitted : app.events()) {
      if (emitted.name == event) found.push_back(emitted.payload);
    }
    return found;
  }

  Json stopped_json() const { return types::to_json(types::McpStatus::for_port(false, port)); }

  Json running_json() const {
    return Json::parse(R"({"running":true,"port":)" + std::to_string(port) + R"(,"url":"http://localhost:)" +
                       std::to_string(port) + R"(/mcp"})");
  }
};

TEST_F(ManagerTest, ReadyAfterADelayReportsTheWaitLogsTheLaunchAndEmitsStarted) {
  // Set before the start because the child takes its environment over at launch; a later change
  // would not reach it.
  tolvane_test::ScopedEnv delay("FAKE_SIDECAR_DELAY_MS", "700");
  // Sixty probes of 100 ms leave about six seconds for node's own start and the 700 ms delay;
  // fields not named here keep the defaults of ManagerTiming.
  install("listen-after-delay.cjs", {.probe_interval = 100ms, .readiness_probes = 60});
  const auto started = std::chrono::steady_clock::now();
  auto status = start();
  ASSERT_TRUE(status) << status.error() << sandbox.log_text();
  EXPECT_GE(std::chrono::steady_clock::now() - started, 700ms);
  EXPECT_EQ(types::to_json(*status), running_json());
  EXPECT_EQ(payloads("svc-started"), std::vector<Json>{running_json()});

  // The wait is counted in whole probe intervals.
  const std::string log = sandbox.log_text();
  std::smatch ready;
  ASSERT_TRUE(std::regex_search(log, ready, std::regex(R"(\[INFO\] \[svc\] Service is ready after (\d+)ms!)"))) << log;
  const int waited = std::stoi(ready[1]);
  // The port opens 700 ms after node has come up, so it is still closed when the seventh interval
  // ends; 800 is the smallest whole count that can find it open.
  EXPECT_GE(waited, 800);
  EXPECT_EQ(waited % 100, 0);

  const fs::path binaries = sandbox.resources() / "binaries";
  const std::string launch_lines[] = {
      "Resource dir (raw): \"" + sandbox.resources().string() + "\"",
      "Resource dir (normalized): \"" + sandbox.resources().string() + "\"",
      "Node.js path: \"" + (binaries / "node" / std::string(utils::packaged_node_name())).string() + "\"",
      "Node.js exists: true",
      "MCP script path: \"" + (binaries / kScript).string() + "\"",
      "MCP script exists: true",
      "Working dir: \"" + (binaries / "svc-node").string() + "\"",
  };
  std::size_t at = 0;
  for (const auto& line : launch_lines) {
    // Each search begins where the previous line was found, so the lines must appear in this order
    // and not just somewhere in the log.
    const auto found = log.find("[INFO] [svc] " + line + "\n", at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << log;
    at = found;
  }
}

TEST_F(ManagerTest, FailuresBeforeTheLaunch) {
  const fs::path binaries = sandbox.resources() / "binaries";
  const struct {
    const char* name;
    std::function<void()> arrange;
    // A file found absent is logged as an error by the manager; a failed spawn comes back in the
    // result, but that text is not expected as an error line.
    bool logged_as_error;
    std::string error;
  } cases[] = {
      {"node missing", [] {}, true, "Node.js not found: " + (binaries / "node" / std::string(utils::packaged_node_name())).string()},
      {"script missing", [&] { sandbox.install_node(); }, true,
       "svc MCP script not found: " + (binaries / kScript).string()},
      {"node not executable",
       [&] {
         fs::create_directories(binaries / "node");
         // The file exists, so the existence check passes, but it is written without being made
         // executable. The failure therefore comes from the spawn itself.
         tolvane_test::write_file(binaries / "node" / std::string(utils::packaged_node_name()), "not a program");
         sandbox.install_sidecar(kScript, "listen-after-delay.cjs", port);
       },
       false, "Failed to spawn svc: Permission denied"},
  };
  for (const auto& c : cases) {
    // Each row begins with an empty binaries folder; otherwise node or the script from the row
    // before would hide the failure this row is after.
    fs::remove_all(binaries);
    c.arrange();
    make_manager();
    auto status = start();
    ASSERT_FALSE(status) << c.name;
    EXPECT_EQ(status.error(), c.error) << c.name;
    // The log is shared by the rows, but their error texts differ, so a line from an earlier row
    // cannot stand in for this one.
    EXPECT_EQ(logged("ERROR", c.error), c.logged_as_error) << c.name;
    EXPECT_FALSE(manager->held_pid_for_testing()) << c.name;
  }

  NoResources no_resources;
  // Uses the manager left by the last row; the resource folder is asked for before any file is
  // looked at, so what lies in the sandbox does not matter.
  auto status = start(no_resources);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "Failed to get resource dir: no resource folder here");
  // Covers the rows above as well: a start that fails before the launch tells the page nothing.
  EXPECT_TRUE(app.events().empty());
}

TEST_F(ManagerTest, ASidecarThatExitsIsReportedWithItsExitCodeAtTheNextCheck) {
  install("exit-at-once.cjs");
  // With kFast the child is asked about at every fourth probe, so an exit is reported after 4 x 50
  // ms = 200 ms at the earliest, however soon the script ends.
  const auto started = std::chrono::steady_clock::now();
  auto status = start();
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(status);
  const std::string expected =
      "svc 进程已退出 (exit code: Some(1))，未能启动服务。请检查日志 ~/.tol-vane/logs/brindo/";
  EXPECT_EQ(status.error(), expected);
  EXPECT_TRUE(logged("ERROR", expected));
  // Noticed at the fourth probe, not before.
  EXPECT_GE(waited, 4 * kFast.probe_interval);
  // A child known to have exited is let go of, unlike one that merely timed out, which stays held.
  EXPECT_FALSE(manager->held_pid_for_testing());
  // The readers may still be passing on output when the start returns; the list of log events is
  // complete once they have finished.
  ASSERT_TRUE(manager->readers()->all_finished_within(tolvane_test::kHangLimit));
  EXPECT_EQ(payloads("svc-log"), std::vector<Json>{"[stderr] cannot start: configuration missing"});
  EXPECT_TRUE(payloads("svc-started").empty());
}

TEST_F(ManagerTest, ASidecarEndedByASignalHasNoExitCode) {
  install("never-listens.cjs");
  auto pending = start_in_background();
  const int pid = wait_for_held_pid();
  // The start is still probing here, as this script does not open its port; the signal ends the
  // child in the middle of the wait.
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  auto status = pending.get();
  ASSERT_TRUE(status && !*status);
  EXPECT_EQ(status->error(), "svc 进程已退出 (exit code: None)，未能启动服务。请检查日志 ~/.tol-vane/logs/brindo/");
}

TEST_F(ManagerTest, ASilentSidecarTimesOutStaysHeldAndIsReplacedByTheNextStart) {
  // Ten probes of 50 ms: the start gives up after about half a second instead of the long wait in
  // kFast.
  install("never-listens.cjs", {.probe_interval = 50ms, .readiness_probes = 10});
  auto status = start();
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "svc 启动超时");
  EXPECT_TRUE(logged("ERROR", "Startup timed out (30s)"));
  // The time-out leaves the handle in place, so the child still has an owner that a later stop or
  // start can end it through.
  const auto first = manager->held_pid_for_testing();
  ASSERT_TRUE(first);
  EXPECT_EQ(tolvane_test::process_state(*first).value_or('-') == 'Z', false) << "the timed-out child keeps running";
  EXPECT_FALSE(app.runtime().block_on(manager->get_status()).running);

  // The port is silent although a handle is held, which is what marks the handle as stale. The
  // replacement runs the same silent script, so this start fails too.
  auto again = start();
  EXPECT_FALSE(again);
  EXPECT_TRUE(logged("WARN", "Stale process handle, cleaning up"));
  // The stale child is killed and reaped, never left running without a handle.
  EXPECT_TRUE(eventually([&] { return process_gone(*first); }, tolvane_test::kHangLimit));
  const auto second = manager->held_pid_for_testing();
  ASSERT_TRUE(second);
  EXPECT_NE(*second, *first);
}

TEST_F(ManagerTest, ARepeatedStartFindsTheServiceRunning) {
  tolvane_test::ScopedEnv delay("FAKE_SIDECAR_DELAY_MS", "0");
  install("listen-after-delay.cjs");
  ASSERT_TRUE(start());
  const auto pid = manager->held_pid_for_testing();
  auto again = start();
  ASSERT_TRUE(again);
  EXPECT_EQ(types::to_json(*again), running_json());
  EXPECT_TRUE(logged("INFO", "Already running on port " + std::to_string(port)));
  // The same pid and a single started event show that the second start returned early instead of
  // launching a child or telling the page again.
  EXPECT_EQ(manager->held_pid_for_testing(), pid);
  EXPECT_EQ(payloads("svc-started").size(), 1u);
}

TEST_F(ManagerTest, AForeignListenerOnThePortIsKilledBeforeTheLaunch) {
  tolvane_test::ChildProcess holder({tolvane_test::real_node().string(),
                                     (tolvane_test::fake_sidecars_dir() / "port-holder.cjs").string(),
                                     std::to_string(port)});
  // Waits until the holder reports its port; a start begun sooner could find the port free and
  // leave nothing to reclaim.
  ASSERT_TRUE(holder.wait_for_line("port ", tolvane_test::kHangLimit)) << holder.output();
  tolvane_test::ScopedEnv delay("FAKE_SIDECAR_DELAY_MS", "0");
  install("listen-after-delay.cjs");

  auto status = start();
  ASSERT_TRUE(status) << status.error();
  const std::string log = sandbox.log_text();
  const auto in_use = log.find("[INFO] [svc] Port " + std::to_string(port) + " already in use, cleaning up\n");
  const auto released = log.find("[INFO] [svc] Port " + std::to_string(port) + " released\n");
  const auto launched = log.find("[INFO] [svc] MCP script path: ");
  ASSERT_NE(in_use, std::string::npos) << log;
  ASSERT_NE(released, std::string::npos) << log;
  // Positions in the log stand for time: the port was seen busy, then released, and only then was
  // the script's launch logged.
  EXPECT_LT(in_use, released);
  EXPECT_LT(released, launched);
  // The holder is a child of this test process, so after the kill it can linger as a zombie until
  // the test reaps it. Gone and zombie both mean that it was killed.
  auto state = tolvane_test::process_state(holder.pid());
  EXPECT_TRUE(!state || *state == 'Z');
}

// A stale server that hangs with its queue full: its port is reclaimed like any other's, soon.
TEST_F(ManagerTest, AForeignListenerThatTakesNoConnectionsIsKilledBeforeTheLaunch) {
  tolvane_test::StuckListener stuck(port);
  tolvane_test::ScopedEnv delay("FAKE_SIDECAR_DELAY_MS", "0");
  install("listen-after-delay.cjs");

  const auto started = std::chrono::steady_clock::now();
  auto status = start();
  ASSERT_TRUE(status) << status.error();
  // The bound leaves ample room for node to start; what it rules out is a reclaim held up by
  // connection attempts that nobody accepts.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
  EXPECT_TRUE(logged("INFO", "Port " + std::to_string(port) + " already in use, cleaning up"));
  EXPECT_TRUE(logged("INFO", "Port " + std::to_string(port) + " released"));
  auto state = tolvane_test::process_state(stuck.pid());
  EXPECT_TRUE(!state || *state == 'Z');
}

TEST_F(ManagerTest, APortThatStaysBusyIsAnErrorAndNothingIsLaunched) {
  tolvane_test::OwnListener ours(port);  // kill_process_by_port never kills the app itself
  install("listen-after-delay.cjs");
  const auto started = std::chrono::steady_clock::now();
  auto status = start();
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "端口 " + std::to_string(port) + " 仍被占用");
  // The reclaim runs through its ten waits of 50 ms, thus at least half a second, before it gives
  // up.
  EXPECT_GE(std::chrono::steady_clock::now() - started, kFast.reclaim_waits * kFast.probe_interval);
  EXPECT_FALSE(logged("INFO", "Port " + std::to_string(port) + " released"));
  // The script path is logged on the way to a launch, so its absence shows that the start stopped
  // before that step.
  EXPECT_EQ(sandbox.log_text().find("MCP script path"), std::string::npos);
  EXPECT_FALSE(manager->held_pid_for_testing());
}

TEST_F(ManagerTest, AFailingExitCheckIsLoggedAndTheWaitGoesOn) {
  install("never-listens.cjs", {.probe_interval = 50ms, .readiness_probes = 12});
  auto pending = start_in_background();
  const int pid = wait_for_held_pid();
  // Reaped behind the manager's back: its exit check can no longer ask about the child.
  ::kill(pid, SIGKILL);
  int ignored = 0;
  // Collects the child's exit status here. The kernel hands that out once, so the manager's later
  // question is answered with ECHILD, "No child processes".
  ASSERT_EQ(::waitpid(pid, &ignored, 0), pid);
  auto status = pending.get();
  ASSERT_TRUE(status && !*status);
  // The failed check is not taken for an exit: the start goes on through its twelve probes of 50
  // ms and ends as an ordinary time-out.
  EXPECT_EQ(status->error(), "svc 启动超时");
  EXPECT_TRUE(logged("WARN", "Failed to check process status: No child processes"));
}

TEST_F(ManagerTest, OutputIsForwardedLineByLineToTheConsoleAndThePage) {
  install("odd-output.cjs");
  // The capture covers the whole process until it is fetched. The ASSERTs on the status and the
  // readers therefore come after both fetches, since leaving the case early would keep the output
  // redirected.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  auto status = start();
  // The stand-in says it listens after its port opens, which is when the start may return: its
  // line is waited for before the stop ends it.
  const Json listening = "[stdout] listening on " + std::to_string(port);
  EXPECT_TRUE(eventually([&] { return std::ranges::count(payloads("svc-log"), listening) == 1; }, tolvane_test::kHangLimit));
  stop();
  // Waited for before the capture ends, because the readers write the console lines and a late one
  // would be lost to the checks.
  const bool readers_done = manager->readers()->all_finished_within(tolvane_test::kHangLimit);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string errors = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(status) << status.error();
  ASSERT_TRUE(readers_done);

  // Nothing fixes the order between the two pipes, only the order within each, so the events are
  // split by prefix and each list is compared on its own.
  std::vector<Json> stdout_events, stderr_events;
  for (const auto& payload : payloads("svc-log")) {
    (payload.get<std::string>().starts_with("[stdout] ") ? stdout_events : stderr_events).push_back(payload);
  }
  // The exact list also shows that the carriage return is cut off with the line feed, and that an
  // empty line still arrives, as the bare prefix.
  EXPECT_EQ(stdout_events, (std::vector<Json>{"[stdout] crlf line", "[stdout] ", "[stdout] 中文 ✓",
                                              "[stdout] listening on " + std::to_string(port)}));
  // The last line has no ending: it arrives when the stop closes the pipe.
  EXPECT_EQ(stderr_events, (std::vector<Json>{"[stderr] warning on stderr", "[stderr] no ending"}));
  EXPECT_NE(out.find("[svc] crlf line\n"), std::string::npos) << out;
  EXPECT_NE(out.find("[svc] 中文 ✓\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("bad "), std::string::npos) << out;
  EXPECT_NE(errors.find("[svc] warning on stderr\n"), std::string::npos) << errors;
}

TEST_F(ManagerTest, TheLaunchContract) {
  const fs::path record = sandbox.root() / "launch.json";
  tolvane_test::ScopedEnv where("FAKE_SIDECAR_RECORD", record.string());
  install("record-launch.cjs", kFast, {"--api=http://backend.test/prod-api", "two words"});
  ASSERT_TRUE(start());

  const Json launch = Json::parse(tolvane_test::read_file(record));
  const fs::path script = sandbox.resources() / "binaries" / kScript;
  // Node itself, the script and the two configured arguments. "two words" staying one entry shows
  // that the arguments are not split at blanks.
  EXPECT_EQ(launch["argv"].size(), 4u);
  EXPECT_EQ(launch["argv"][1], script.string());
  EXPECT_EQ(launch["argv"][2], "--api=http://backend.test/prod-api");
  EXPECT_EQ(launch["argv"][3], "two words");
  EXPECT_EQ(launch["cwd"], script.parent_path().string());
  EXPECT_EQ(launch["env"]["TOLVANE_DATA_DIR"], (sandbox.data() / "Tolvane").string());
  EXPECT_EQ(launch["env"]["HOME"], sandbox.home().string());
  // A variable of the test's own environment reaches the child, so the launch adds to the
  // inherited environment rather than replacing it.
  EXPECT_EQ(launch["env"]["FAKE_SIDECAR_RECORD"], record.string());
}

TEST_F(ManagerTest, StopKillsTheChildAndWaitsOnlyForTheBusyPort) {
  tolvane_test::ScopedEnv delay("FAKE_SIDECAR_DELAY_MS", "0");
  install("listen-after-delay.cjs");

  // Nothing held, port silent: one probe and done, without waiting a probe interval.
  ManagerTiming slow_probes = kFast;
  // Five seconds make a single needless wait visible: a stop that slept even one interval would
  // fail the comparison below.
  slow_probes.probe_interval = 5s;
  make_manager(slow_probes);
  auto started = std::chrono::steady_clock::now();
  stop();
  EXPECT_LT(std::chrono::steady_clock::now() - started, slow_probes.probe_interval);
  // Back to the short timing, as a start probing every five seconds would be slow.
  make_manager();

  ASSERT_TRUE(start());
  const int pid = *manager->held_pid_for_testing();
  stop();
  EXPECT_FALSE(manager->held_pid_for_testing());
  EXPECT_TRUE(eventually([&] { return process_gone(pid); }, tolvane_test::kHangLimit));
  EXPECT_FALSE(tolvane_test::port_answers(port));

  // A port held by someone else: it is not killed; the stop gives up after its six probes.
  tolvane_test::OwnListener other(port);
  started = std::chrono::steady_clock::now();
  stop();
  const auto waited = std::chrono::steady_clock::now() - started;
  // Six probes of 50 ms give 300 ms at least; the ten seconds on top of the upper bound allow for
  // a busy machine.
  EXPECT_GE(waited, kFast.stop_probes * kFast.probe_interval);
  EXPECT_LT(waited, kFast.stop_probes * kFast.probe_interval + 10s);
  // The listener belongs to the test process and still answers, so the stop gave up on the port
  // without closing it.
  EXPECT_TRUE(tolvane_test::port_answers(port));
}

TEST_F(ManagerTest, AStopWaitsForTheLockOnlyItsLimit) {
  // The start holds the lock through a reclaim that will fail: two hundred probe intervals.
  tolvane_test::OwnListener ours(port);
  install("listen-after-delay.cjs",
          {.probe_interval = 50ms, .readiness_probes = 20, .reclaim_waits = 200, .stop_lock_wait = 150ms, .stop_probes = 2});
  auto pending = start_in_background();
  // This line is the sign that the start has the lock and is inside the reclaim; a stop issued
  // sooner might get the lock first and prove nothing.
  ASSERT_TRUE(eventually([&] { return logged("INFO", "Port " + std::to_string(port) + " already in use, cleaning up"); },
                         tolvane_test::kHangLimit));
  const auto started = std::chrono::steady_clock::now();
  stop();
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_GE(waited, 150ms);
  // The stop should need about 150 ms for the lock and two probes of 50 ms, while the start is
  // busy for 200 x 50 ms = 10 s. Five seconds separates the two clearly.
  EXPECT_LT(waited, 5s);
  // A zero wait only asks whether the start has finished; it must still be running, or the stop's
  // short time would say nothing about the lock.
  ASSERT_EQ(pending.wait_for(0s), std::future_status::timeout) << "the stop waited for the whole start";
  auto status = pending.get();
  ASSERT_TRUE(status && !*status);
  EXPECT_EQ(status->error(), "端口 " + std::to_string(port) + " 仍被占用");
}

TEST_F(ManagerTest, AStopDuringTheReadinessWaitEndsThatStartWithATimeOut) {
  install("never-listens.cjs", {.probe_interval = 50ms, .readiness_probes = 12});
  auto pending = start_in_background();
  const int pid = wait_for_held_pid();
  stop();
  EXPECT_TRUE(eventually([&] { return process_gone(pid); }, tolvane_test::kHangLimit));
  auto status = pending.get();
  ASSERT_TRUE(status && !*status);
  // The stop has taken the child away, so its end is not reported as an exit of the service: the
  // start runs through its 12 x 50 ms and reports a time-out.
  EXPECT_EQ(status->error(), "svc 启动超时");
  EXPECT_FALSE(manager->held_pid_for_testing());
}

// The start-up task and a page may start the same service at once: the later start finds the
// earlier child not answering yet, and replaces it; the earlier child does not live on unowned.
TEST_F(ManagerTest, TwoStartsAtOnceLeaveOneChild) {
  // The delay keeps the first child silent long enough for the second start to find a held handle
  // and a port that does not answer yet.
  tolvane_test::ScopedEnv delay("FAKE_SIDECAR_DELAY_MS", "600");
  install("listen-after-delay.cjs");
  auto first = start_in_background();
  // Waiting for the pid fixes the order: the first child is already held when the second start is
  // issued.
  const int first_pid = wait_for_held_pid();
  auto second = start_in_background();
  auto first_status = first.get();
  auto second_status = second.get();
  // The first start succeeds although its child was replaced, because readiness is judged by the
  // port, and the second child answers on the same one.
  ASSERT_TRUE(first_status && *first_status);
  ASSERT_TRUE(second_status && *second_status);
  EXPECT_TRUE(logged("WARN", "Stale process handle, cleaning up"));
  const auto held = manager->held_pid_for_testing();
  ASSERT_TRUE(held);
  EXPECT_NE(*held, first_pid);
  EXPECT_TRUE(eventually([&] { return process_gone(first_pid); }, tolvane_test::kHangLimit));
}

// The page hears of a service that ended on its own (a crash, a kill from outside); of a stop, a
// replacement or the manager's own end it hears nothing.
TEST_F(ManagerTest, AChildThatEndsUnaskedIsReportedOnceAndOnlyThen) {
  tolvane_test::ScopedEnv delay("FAKE_SIDECAR_DELAY_MS", "0");
  install("listen-after-delay.cjs");
  struct Case {
    const char* how;
    int signal;  // sent from outside; 0: the manager stops it
    std::vector<Json> reported;
    std::string logged;
  };
  const Case cases[] = {
      {"killed from outside", SIGKILL, {stopped_json()}, "Process ended without being asked to stop (exit code: None)"},
      {"ended by SIGTERM", SIGTERM, {stopped_json()}, "Process ended without being asked to stop (exit code: None)"},
      {"stopped", 0, {}, ""},
  };
  for (const auto& c : cases) {
    // Events pile up over the rows, so each row remembers how many there were and looks only at
    // those added since.
    const std::size_t before = payloads("svc-terminated").size();
    const auto reported_now = [&] {
      auto all = payloads("svc-terminated");
      return std::vector<Json>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    };
    ASSERT_TRUE(start()) << c.how;
    const int pid = *manager->held_pid_for_testing();
    if (c.signal != 0) {
      ASSERT_EQ(::kill(pid, c.signal), 0) << c.how;
      EXPECT_TRUE(eventually([&] { return !reported_now().empty(); }, 10s)) << c.how;
      EXPECT_TRUE(logged("WARN", c.logged)) << c.how;
      // The status answers at once too, and the next start brings it back.
      EXPECT_FALSE(app.runtime().block_on(manager->get_status()).running) << c.how;
    } else {
      stop();
      EXPECT_TRUE(eventually([&] { return process_gone(pid); }, 5s)) << c.how;
    }
    // In the first two rows the child is already dead, and this stop must not add a second report;
    // in the last row it repeats a stop already made.
    stop();
    // Once the readers are done no late report can follow, which is what makes the exact
    // comparison below meaningful, above all for the empty list.
    ASSERT_TRUE(manager->readers()->all_finished_within(5s)) << c.how;
    EXPECT_EQ(reported_now(), c.reported) << c.how;
  }

  // A child replaced by the next start, and one held when the manager goes.
  const std::size_t reported_before = payloads("svc-terminated").size();
  tolvane_test::ScopedEnv slow("FAKE_SIDECAR_DELAY_MS", "600");
  auto first = start_in_background();
  const int first_pid = wait_for_held_pid();
  auto second = start_in_background();
  const auto first_status = first.get();
  const auto second_status = second.get();
  ASSERT_TRUE(first_status && *first_status);
  ASSERT_TRUE(second_status && *second_status);
  EXPECT_TRUE(eventually([&] { return process_gone(first_pid); }, 5s));
  const int last_pid = *manager->held_pid_for_testing();
  // Taken before the reset, since the readers must still be waited for when there is no manager
  // left to ask for them.
  auto readers = manager->readers();
  manager.reset();
  EXPECT_TRUE(eventually([&] { return process_gone(last_pid); }, 5s));
  EXPECT_TRUE(readers->all_finished_within(5s));
  // Neither the replaced child nor the one ended together with its manager may have added an
  // event.
  EXPECT_EQ(payloads("svc-terminated").size(), reported_before);
}

// A child that exits while the start waits for it fails that start and is reported as ended too.
TEST_F(ManagerTest, AChildThatExitsDuringTheStartIsReportedWithItsExitCode) {
  install("exit-at-once.cjs");
  ASSERT_FALSE(start());
  // The start's failure and the event reach the test by separate ways, so the event may come a
  // little after the start has returned.
  EXPECT_TRUE(eventually([&] { return !payloads("svc-terminated").empty(); }, 5s));
  ASSERT_TRUE(manager->readers()->all_finished_within(5s));
  EXPECT_EQ(payloads("svc-terminated"), std::vector<Json>{stopped_json()});
}

TEST_F(ManagerTest, StatusIsWhateverAnswersOnThePort) {
  // Neither node nor a script is installed: the status is answered from the port alone and needs
  // no child.
  make_manager();
  EXPECT_EQ(app.runtime().block_on(manager->get_status()), types::McpStatus::for_port(false, port));
  // A listener in the test process that the manager did not launch is enough for "running", and
  // the URL is built from the port.
  tolvane_test::OwnListener unrelated(port);
  const auto status = app.runtime().block_on(manager->get_status());
  EXPECT_TRUE(status.running);
  EXPECT_EQ(status.url, "http://localhost:" + std::to_string(port) + "/mcp");
}

}  // namespace
}  // namespace tol_vane_desktop_lib::mcp_common
