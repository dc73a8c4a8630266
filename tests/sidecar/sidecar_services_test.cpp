// The four sidecars of the app on their own ports: their page commands, the start-up task that
// brings them up one after another and the clean-up that stops them all.
#include <gtest/gtest.h>

#include <regex>

#include "app/cleanup.hpp"
#include "app/commands.hpp"
#include "app/lifecycle.hpp"
#include "dispatch_harness.hpp"
#include "fake_app_handle.hpp"
#include "hang_limit.hpp"
#include "image_editor/mcp.hpp"
#include "memory/mcp.hpp"
#include "role/mcp.hpp"
#include "sidecar/node_path.hpp"
#include "sidecar_sandbox.hpp"
#include "xiaohongshu/mcp.hpp"

namespace tol_vane_desktop_lib {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tolvane_test::call;

// What the tests need to drive one sidecar: its script under `binaries`, its fixed port and its
// three command names. The manager is held as a function, so it is fetched only when a test asks
// for it.
struct Service {
  const char* name;
  const char* script;
  std::uint16_t port;
  const char* start;
  const char* stop;
  const char* status;
  mcp_common::McpServiceManager& (*manager)();
};

// The first test walks this table and expects the start events in the same order. The start-up
// task uses another order, with memory before role, so its expectations are written out
// separately.
const Service kServices[] = {
    {"mcp-xiaohongshu", "xiaohongshu-mcp-node/http-server.cjs", 18060, "start_xiaohongshu_mcp", "stop_xiaohongshu_mcp",
     "get_mcp_status", &xiaohongshu::mcp::XIAOHONGSHU_MCP_MANAGER},
    {"image-editor-mcp", "image-editor-mcp-node/index.cjs", 18061, "start_image_editor_mcp", "stop_image_editor_mcp",
     "get_image_mcp_status", &image_editor::mcp::IMAGE_MCP_MANAGER},
    {"role-mcp", "role-mcp-node/index.cjs", 18063, "start_role_mcp", "stop_role_mcp", "get_role_mcp_status",
     &role::mcp::ROLE_MCP_MANAGER},
    {"memory-mcp", "memory-mcp-node/index.cjs", 18064, "start_memory_mcp", "stop_memory_mcp", "get_memory_mcp_status",
     &memory_mcp::MEMORY_MCP_MANAGER},
};

std::string status_text(bool running, std::uint16_t port) {
  return std::string(R"({"running":)") + (running ? "true" : "false") + R"(,"port":)" + std::to_string(port) +
         R"(,"url":"http://localhost:)" + std::to_string(port) + R"(/mcp"})";
}

// Member order matters. The sandbox is built first, so the environment has moved before the app
// and the dispatcher exist, and it is destroyed last, after both.
class SidecarServices : public ::testing::Test {
 protected:
  tolvane_test::SidecarSandbox sandbox;
  tolvane_test::FakeAppHandle app{4};
  Dispatcher dispatcher{application_commands(), app};

  // The ports are fixed, so a process left on one of them would be mistaken for a sidecar. The
  // assertion names the port before any test body runs.
  void SetUp() override {
    app.resources = sandbox.resources();
    for (const auto& service : kServices) {
      ASSERT_FALSE(tolvane_test::port_answers(service.port)) << service.port << " is taken before the test";
    }
  }

  // The managers outlive the test: their children go now, and their readers, which report to this
  // test's app, must be done before it is.
  void TearDown() override {
    // Runs after every test, including those that started nothing, so stopping must also work for
    // a manager without a child.
    app.runtime().block_on(stop_all_services());
    for (const auto& service : kServices) {
      EXPECT_TRUE(service.manager().readers()->all_finished_within(tolvane_test::kHangLimit)) << service.name;
      // The same managers serve the next test, which has to begin with none of them holding a
      // process.
      EXPECT_FALSE(service.manager().held_pid_for_testing()) << service.name;
    }
  }

  void install_all(const char* fake) {
    sandbox.install_node();
    for (const auto& service : kServices) sandbox.install_sidecar(service.script, fake, service.port);
  }

  // Drops the events whose names end in "-log" and keeps the others in the order they were
  // emitted, so that a test can compare the list exactly.
  std::vector<tolvane_test::EmittedEvent> events_but_logs() const {
    auto events = app.events();
    std::erase_if(events, [](const auto& event) { return event.name.ends_with("-log"); });
    return events;
  }
};

// Takes the services one at a time through status, start, status, stop and status, so each is down
// again before the next starts.
TEST_F(SidecarServices, EachServiceStartsReportsAndStopsThroughItsCommands) {
  install_all("record-launch.cjs");
  for (const auto& service : kServices) {
    auto before = call(dispatcher, service.status).wait();
    EXPECT_TRUE(before.ok);
    EXPECT_EQ(before.value.dump(), status_text(false, service.port)) << service.name;

    auto started = call(dispatcher, service.start).wait();
    ASSERT_TRUE(started.ok) << service.name << ": " << started.value.dump();
    EXPECT_EQ(started.value.dump(), status_text(true, service.port)) << service.name;
    EXPECT_EQ(call(dispatcher, service.status).wait().value.dump(), status_text(true, service.port));

    // The product's pace: probes every 500 ms.
    std::smatch ready;
    // Kept in a named variable because the match holds iterators into this string and is read
    // after the search.
    const std::string log = sandbox.log_text();
    ASSERT_TRUE(std::regex_search(log, ready, std::regex("\\[INFO\\] \\[" + std::string(service.name) +
                                                         "\\] Service is ready after (\\d+)ms!")))
        << log;
    // The logged figure must be a whole number of probe intervals: 1500 passes, while a measured
    // 1503 would fail.
    EXPECT_EQ(std::stoi(ready[1]) % 500, 0);

    const fs::path script = sandbox.resources() / "binaries" / service.script;
    // The launch record is expected in the script's own folder within the sandbox, which keeps the
    // four records apart.
    const Json launch = Json::parse(tolvane_test::read_file(script.parent_path() / "launch.json"));
    // The first element is skipped, so the comparison begins with the script path and takes in
    // every argument after it.
    std::vector<std::string> args(launch["argv"].begin() + 1, launch["argv"].end());
    std::vector<std::string> expected{script.string()};
    // Only the image editor is given an additional argument, the address of its API; for the
    // others the script path must be the sole argument.
    if (std::string(service.name) == "image-editor-mcp") {
      expected.push_back(std::string("--api=") + EXPECTED_CLOUD_ORIGIN + "/prod-api");
    }
    EXPECT_EQ(args, expected) << service.name;

    auto stopped = call(dispatcher, service.stop).wait();
    EXPECT_TRUE(stopped.ok);
    EXPECT_TRUE(stopped.value.is_null());
    EXPECT_EQ(call(dispatcher, service.status).wait().value.dump(), status_text(false, service.port));
  }
  // Every service was also stopped in the loop, yet only the four starts may appear here, so a
  // stop must not emit an event of its own.
  std::vector<std::string> started_events;
  for (const auto& event : events_but_logs()) started_events.push_back(event.name);
  EXPECT_EQ(started_events, (std::vector<std::string>{"mcp-xiaohongshu-started", "image-editor-mcp-started",
                                                      "role-mcp-started", "memory-mcp-started"}));
}

// The role port is held by the test process itself, which the stop cannot free. The command still
// answers with success and null. The listener is a local, so it is closed before TearDown stops
// the services again.
TEST_F(SidecarServices, AStopNeverFailsEvenWhenThePortStaysBusy) {
  tolvane_test::OwnListener someone_else(18063);
  const auto started = std::chrono::steady_clock::now();
  auto stopped = call(dispatcher, "stop_role_mcp").wait();
  // The lower bound shows that the stop waited for the port to come free instead of answering at
  // once.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 3s);
  EXPECT_TRUE(stopped.ok);
  EXPECT_TRUE(stopped.value.is_null());
}

TEST_F(SidecarServices, StartUpBringsThemUpInOrderAndTheCleanUpStopsThemAll) {
  // Set before anything is launched, because a child receives its environment when it is started.
  tolvane_test::ScopedEnv delay("FAKE_SIDECAR_DELAY_MS", "0");
  install_all("listen-after-delay.cjs");
  testing::internal::CaptureStdout();
  // Read before the task is spawned, so the measured time can only be longer than the task's own
  // pause and never shorter.
  const auto spawned = std::chrono::steady_clock::now();
  auto startup = asio::co_spawn(app.runtime().executor(), startup_task(app), asio::use_future);
  // Waits for the whole task and rethrows an exception that escaped it, which fails the test.
  startup.get();
  const std::string printed = testing::internal::GetCapturedStdout();
  // Uses the unfiltered events, so a log line from a sidecar started too early is caught as well.
  for (const auto& event : app.events()) {
    EXPECT_GE(event.at - spawned, 3s) << event.name << ": a start before the 3 s pause was over";
  }

  const std::string lines[] = {
      "MCP service started: McpStatus { running: true, port: 18060, url: \"http://localhost:18060/mcp\" }\n",
      "Image Editor MCP started: McpStatus { running: true, port: 18061, url: \"http://localhost:18061/mcp\" }\n",
      "Memory MCP started: McpStatus { running: true, port: 18064, url: \"http://localhost:18064/mcp\" }\n",
      "Role MCP started: McpStatus { running: true, port: 18063, url: \"http://localhost:18063/mcp\" }\n",
  };
  // Each search starts where the previous line was found, so the lines must come in this order,
  // while other output may stand between them.
  std::size_t at = 0;
  for (const auto& line : lines) {
    const auto found = printed.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << printed;
    at = found;
  }
  // Each manager's own event, then the start-up task's; memory and role share a name.
  std::vector<std::pair<std::string, std::string>> events;
  for (const auto& event : events_but_logs()) events.emplace_back(event.name, event.payload.dump());
  EXPECT_EQ(events, (std::vector<std::pair<std::string, std::string>>{
                        {"mcp-xiaohongshu-started", status_text(true, 18060)},
                        {"mcp-started", status_text(true, 18060)},
                        {"image-editor-mcp-started", status_text(true, 18061)},
                        {"image-mcp-started", status_text(true, 18061)},
                        {"memory-mcp-started", status_text(true, 18064)},
                        {"memory-mcp-started", status_text(true, 18064)},
                        {"role-mcp-started", status_text(true, 18063)},
                        {"role-mcp-started", status_text(true, 18063)},
                    }));

  // The process ids are collected now because a manager that has been stopped no longer holds one.
  std::vector<int> children;
  for (const auto& service : kServices) children.push_back(service.manager().held_pid_for_testing().value_or(-1));
  testing::internal::CaptureStdout();
  const auto cleaning = std::chrono::steady_clock::now();
  app.runtime().block_on(cleanup_all_services());
  const auto took = std::chrono::steady_clock::now() - cleaning;
  const std::string cleanup = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(cleanup.starts_with("[Cleanup] Stopping all services...\n")) << cleanup;
  EXPECT_TRUE(cleanup.ends_with("[Cleanup] All services stopped\n")) << cleanup;
  EXPECT_LT(took, 3s) << "the stops ran one after another";
  for (std::size_t i = 0; i < std::size(kServices); ++i) {
    // A closed port alone would not prove that the child ended, so the process is checked too.
    // That check is polled, as the reaping may come a little after the clean-up returns.
    EXPECT_FALSE(tolvane_test::port_answers(kServices[i].port)) << kServices[i].name;
    EXPECT_TRUE(tolvane_test::eventually([&] { return tolvane_test::process_gone(children[i]); }, tolvane_test::kHangLimit)) << kServices[i].name;
  }
}

// Nothing is installed, so all four starts fail on the missing node. Each failure is printed, but
// only the first service's failure reaches the page as an event.
TEST_F(SidecarServices, WithoutSidecarsStartUpPrintsFourLinesAndTellsThePageOnce) {
  testing::internal::CaptureStdout();
  app.runtime().block_on(startup_task(app));
  const std::string printed = testing::internal::GetCapturedStdout();
  // The path where the packaged node would be; each of the four messages must name it.
  const std::string node = (sandbox.resources() / "binaries" / "node" / std::string(utils::packaged_node_name())).string();
  const std::string lines[] = {
      "MCP service not available: Node.js not found: " + node + " (This is OK if sidecar is not configured)\n",
      "Image Editor MCP not available: Node.js not found: " + node + "\n",
      "Memory MCP not available: Node.js not found: " + node + "\n",
      "Role MCP not available: Node.js not found: " + node + "\n",
  };
  std::size_t at = 0;
  for (const auto& line : lines) {
    const auto found = printed.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << printed;
    at = found;
  }
  const auto events = events_but_logs();
  // Stops the test when the count is wrong, since the next lines read the first element.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "mcp-unavailable");
  // The page gets the bare error, without the remark in parentheses that the printed line adds.
  EXPECT_EQ(events[0].payload, "Node.js not found: " + node);
}

}  // namespace
}  // namespace tol_vane_desktop_lib
