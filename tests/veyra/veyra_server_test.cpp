// The agent server's start, status and stop through the command table, against the stand-in
// server run by the real node on port 7726: readiness by line or by port, the failures, stale and
// foreign processes, the environment it gets and the log it leaves.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/commands.hpp"
#include "child_process.hpp"
#include "dispatch_harness.hpp"
#include "fake_app_handle.hpp"
#include "logger/logger.hpp"
#include "sidecar/node_path.hpp"
#include "temp_dir.hpp"
#include "veyra/server/output.hpp"
#include "veyra/server/timings.hpp"

namespace tol_vane_desktop_lib::veyra::server {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tolvane_test::read_file;
using tolvane_test::write_file;

// Answers and events are compared with these as dumped text, so the order of the keys and the
// spacing count as well as the values.
constexpr const char* kRunning = R"({"running":true,"port":7726,"ws_url":"ws://127.0.0.1:7726"})";
constexpr const char* kNotRunning = R"({"running":false,"port":7726,"ws_url":"ws://127.0.0.1:7726"})";

bool port_open() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(7726);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool open = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return open;
}

// Gone from the process table: killed and reaped, neither running nor a zombie.
bool process_gone(int pid) { return !fs::exists("/proc/" + std::to_string(pid)); }

// Checks before it looks at the clock, so the condition is tried at least once and a success that
// comes late still counts. Between tries it sleeps 20 ms.
template <class Check>
bool eventually(Check check, std::chrono::milliseconds limit = tolvane_test::kHangLimit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!check()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

class VeyraServerTest : public ::testing::Test {
 protected:
  // Declared first because the variables below take their paths from it, and so destroyed after
  // them.
  tolvane_test::TempDir root;
  tolvane_test::ScopedEnv home_env{"HOME", (root / "home").string()};
  tolvane_test::ScopedEnv data_home{"XDG_DATA_HOME", (root / "data").string()};
  tolvane_test::ScopedEnv config_home{"XDG_CONFIG_HOME", (root / "config").string()};
  // A token set on the machine that runs the tests could otherwise be mistaken for one the command
  // passed on.
  tolvane_test::ScopedEnv no_token{"VEYRA_AUTH_TOKEN", std::nullopt};
  // Comes before the dispatcher that is built on it, and therefore outlives it.
  tolvane_test::FakeAppHandle app;
  Dispatcher dispatcher{application_commands(), app};

  fs::path resources() const { return root / "resources"; }
  fs::path server_dir() const { return resources() / "binaries" / "veyra-server-node"; }
  fs::path packaged_node() const {
    return resources() / "binaries" / "node" / std::string(utils::packaged_node_name());
  }
  fs::path server_log() const { return root / "data" / "Tolvane" / "logs" / "veyra-server.log"; }

  void SetUp() override {
    // Everything that follows judges the server by this port. A failure here skips the test body,
    // though TearDown still runs.
    ASSERT_FALSE(port_open()) << "port 7726 is taken before the test";
    fs::create_directories(root / "home");
    fs::create_directories(server_dir());
    // A copy gives each test a folder of its own for the control and record files, which lie
    // beside the script.
    fs::copy_file(TOLVANE_FAKE_AGENT_SERVER, server_dir() / "index.cjs");
    fs::create_directories(packaged_node().parent_path());
    // A link is enough to stand for the bundled program; the token test expects argv0 to be the
    // path of this link, not that of its target.
    fs::create_symlink(TOLVANE_NODE_PROGRAM, packaged_node());
    app.resources = resources();
    logger::reset_for_testing();
    Timings quick;
    quick.ready_limit = 120s;  // only catches a hang: node may take many seconds to start on a busy machine
    quick.probe_every = 100ms;
    quick.reclaim_pause = 300ms;
    quick.stop_lock_limit = 1s;
    quick.stop_probe_every = 100ms;
    // The timings are shared state. Tests that need others copy the current ones through
    // timings(), change a field and set them again; TearDown puts the defaults back.
    set_timings_for_testing(quick);
  }

  // The server is stopped first, so that the readers are not awaited while it still runs. Timings
  // and logger are reset after that, for the next test in the same process.
  void TearDown() override {
    (void)run("stop_veyra_server");
    // The readers emit to `app`; it must outlive them.
    EXPECT_TRUE(readers_finished_within(tolvane_test::kHangLimit));
    set_timings_for_testing(Timings{});
    logger::reset_for_testing();
  }

  // Replaces the whole file, so control(Json::object()) drops the settings of an earlier launch.
  void control(const Json& settings) { write_file(server_dir() / "fake-control.json", settings.dump()); }

  // Takes the arguments as raw text, which lets a test send what a Json value cannot hold, such as
  // the same key twice. Blocks until the command has answered.
  Answer run(const std::string& command, const std::string& args = "{}") {
    return tolvane_test::call(dispatcher, command, args).wait();
  }
  Answer start(const Json& config = Json::object()) {
    return run("start_veyra_server", Json{{"config", config}}.dump());
  }

  bool recorded() const { return fs::exists(server_dir() / "fake-record.json"); }
  Json record() const { return Json::parse(read_file(server_dir() / "fake-record.json")); }

  // Everything the native log got in this test (its daily files under the test's home).
  std::string native_log() const {
    std::string all;
    const fs::path folder = root / "home" / ".tol-vane" / "logs" / "brindo";
    // Without this, directory_iterator would throw when nothing has been logged yet.
    if (!fs::exists(folder)) return all;
    // The files come in no particular order, so the result is fit for searching but not for
    // comparing the order of lines across files.
    for (const auto& entry : fs::directory_iterator(folder)) all += read_file(entry.path());
    return all;
  }
  bool logged(const std::string& text) const { return native_log().find(text) != std::string::npos; }

  // Collects from the start of the test, across several launches, so callers compare counts rather
  // than expect a fresh list.
  std::vector<Json> payloads(const std::string& event) const {
    std::vector<Json> found;
    for (const auto& emitted : app.events()) {
      if (emitted.name == event) found.push_back(emitted.payload);
    }
    return found;
  }
};

TEST_F(VeyraServerTest, ReadyBySignalLineByPortOrByTheLastProbe) {
  struct Case {
    const char* what;
    Json control;
    Timings timings;
    const char* line;
  };
  // These are the quick timings that SetUp has put in place, not the defaults.
  Timings normal = timings();
  Timings late = normal;
  // No periodic probe before the limit, so only the last one can see the port; the limit is long
  // enough for a slowly starting node to open it first.
  late.ready_limit = 15s;
  late.probe_every = 1h;
  // Each case leaves one way to become ready: without "listen" the port stays closed and the
  // output line must do it, without "announce" the line is missing and the port must.
  const Case cases[] = {
      {"line without a port", {{"listen", false}}, normal, "Service is ready! (via stdout signal)"},
      {"port without a line",
       {{"announce", false}, {"delayMs", 500}},
       normal,
       "Service is ready! (via port detection)"},
      {"port opening after the last probe",
       {{"announce", false}, {"delayMs", 200}},
       late,
       "Service is ready! (port detected after timeout)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    control(c.control);
    set_timings_for_testing(c.timings);
    // Events of earlier cases are still in the list: the third case starts with two and must end
    // with three.
    const std::size_t started_before = payloads("veyra-started").size();
    auto answer = start();
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value.dump(), kRunning);
    // The log also holds the lines of earlier cases, but each case expects a text of its own, so
    // an older line cannot satisfy it.
    EXPECT_TRUE(logged(c.line)) << native_log();
    const auto started = payloads("veyra-started");
    ASSERT_EQ(started.size(), started_before + 1);
    EXPECT_EQ(started.back().dump(), kRunning);
    // Without the stop, the next start would report the running server instead of launching one
    // with the new settings.
    ASSERT_TRUE(run("stop_veyra_server").ok);
    EXPECT_FALSE(port_open());
  }
}

TEST_F(VeyraServerTest, FailedStartsAnswerTheirTexts) {
  // Put in PATH as the sole folder, it leaves the search for a system node with nothing to find.
  tolvane_test::TempDir empty_path;
  struct Case {
    const char* what;
    Json control;
    bool packaged_node;
    std::optional<std::string> path;
    std::string error;
    Timings timings;
  };
  // Only the server that never gets ready waits out the limit, so only it has a short one; the
  // others keep a limit that a slow start of node cannot reach.
  Timings short_wait = timings();
  // The expected error says 30s although the limit is one second here: the text is fixed and does
  // not follow the timing.
  short_wait.ready_limit = 1s;
  const Case cases[] = {
      {"server exits early", {{"exitCode", 3}}, true, std::nullopt, "Veyra server terminated before ready",
       timings()},
      {"server never ready",
       {{"announce", false}, {"listen", false}},
       true,
       std::nullopt,
       "Veyra server startup timeout (30s)",
       short_wait},
      {"no node at all", Json::object(), false, empty_path.path().string(),
       "Failed to spawn veyra-server: No such file or directory", timings()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    control(c.control);
    set_timings_for_testing(c.timings);
    // The link is not put back, so the case without a node has to stay last in the table.
    if (!c.packaged_node) fs::remove(packaged_node());
    // No value in the table means that PATH stays as it is. Handing the empty optional to
    // ScopedEnv would unset the variable instead.
    tolvane_test::ScopedEnv path("PATH", c.path ? c.path : std::optional<std::string>(std::getenv("PATH")));
    // There is no stop between the cases: the server that never got ready is still held when the
    // next start comes, which has to clear it away first.
    auto answer = start();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, c.error);
    EXPECT_TRUE(payloads("veyra-started").empty());
  }
}

TEST_F(VeyraServerTest, ARepeatedStartReportsTheRunningServerWithoutAnEvent) {
  ASSERT_TRUE(start().ok);
  const int pid = record()["pid"].get<int>();
  auto again = start();
  ASSERT_TRUE(again.ok) << again.value.dump();
  EXPECT_EQ(again.value.dump(), kRunning);
  EXPECT_EQ(payloads("veyra-started").size(), 1u);
  // A second launch would have rewritten the record with a new pid.
  EXPECT_EQ(record()["pid"].get<int>(), pid) << "a second server was launched";
  EXPECT_TRUE(logged("Process handle exists and port 7726 is listening, already running"));
}

TEST_F(VeyraServerTest, AStaleServerIsKilledAndReapedBeforeTheNextLaunch) {
  Timings short_wait = timings();
  // Short enough to make the first start fail soon, but node must have written its record by then,
  // since the stale pid is read from it. The second start runs under the same limit.
  short_wait.ready_limit = 2s;
  set_timings_for_testing(short_wait);
  control({{"announce", false}, {"listen", false}});
  ASSERT_FALSE(start().ok);
  const int stale = record()["pid"].get<int>();

  // Still held and still alive: the status leaves it alone.
  EXPECT_EQ(run("get_veyra_status").value.dump(), kNotRunning);
  EXPECT_TRUE(logged("get_veyra_status: process alive but port not listening yet"));
  // Read before the next start, so that the disappearance checked further down is the work of that
  // start and not of the status command.
  EXPECT_FALSE(process_gone(stale));

  control(Json::object());
  auto answer = start();
  ASSERT_TRUE(answer.ok) << answer.value.dump();
  EXPECT_TRUE(logged("Process handle exists but port 7726 is NOT listening, cleaning up stale handle"));
  EXPECT_TRUE(logged("Cleaned up stale process (PID: " + std::to_string(stale) + ")"));
  // Killing alone would not satisfy this: until it is reaped, a dead child keeps its entry under
  // /proc.
  EXPECT_TRUE(process_gone(stale));
  EXPECT_NE(record()["pid"].get<int>(), stale);
}

TEST_F(VeyraServerTest, AnEndedServerIsForgottenByTheStatus) {
  control({{"exitCode", 3}});
  ASSERT_FALSE(start().ok);
  const int ended = record()["pid"].get<int>();
  // The start gives up once the server's output closes, which may come before its exit. Nor does
  // /proc tell when the exit can be waited for: node's main thread shows as a zombie while its other
  // threads are still ending. So the status is asked until it has seen the exit.
  ASSERT_TRUE(eventually([&] {
    EXPECT_EQ(run("get_veyra_status").value.dump(), kNotRunning);
    return logged("get_veyra_status: process has exited, cleaning up handle");
  }));
  EXPECT_TRUE(process_gone(ended));
  // Stop still succeeds, but the status has already dropped the handle, so there is nothing left
  // to kill.
  ASSERT_TRUE(run("stop_veyra_server").ok);
  EXPECT_TRUE(logged("No Veyra process to stop"));
}

TEST_F(VeyraServerTest, AForeignHolderOfThePortIsKilledFirst) {
  // Started directly and not through the command, so the server code holds no handle for it and
  // meets it just as a taken port.
  tolvane_test::ChildProcess foreign(
      {TOLVANE_NODE_PROGRAM, "-e",
       "require('net').createServer().listen(7726, '127.0.0.1', () => console.log('listening'))"});
  // The line is printed from the listen callback, so once it is seen the port is really taken.
  ASSERT_TRUE(foreign.wait_for_line("listening", tolvane_test::kHangLimit));
  control({{"delayMs", 100}});
  auto answer = start();
  ASSERT_TRUE(answer.ok) << answer.value.dump();
  EXPECT_TRUE(logged("Port 7726 is already in use by another process, cleaning up..."));
  EXPECT_EQ(foreign.wait_exit(tolvane_test::kHangLimit), std::nullopt);
  // Signal 0 delivers nothing and merely asks whether the pid exists. It succeeds for a zombie as
  // well, so this check has to come after the wait above.
  EXPECT_NE(::kill(foreign.pid(), 0), 0) << "the foreign holder is still there";
  EXPECT_TRUE(recorded());
}

TEST_F(VeyraServerTest, StatusAndStopWithoutAServer) {
  auto status = run("get_veyra_status");
  ASSERT_TRUE(status.ok);
  EXPECT_EQ(status.value.dump(), kNotRunning);

  // Stopping nothing is a success with a null answer, and the port is still reported as released.
  auto stopped = run("stop_veyra_server");
  ASSERT_TRUE(stopped.ok);
  EXPECT_TRUE(stopped.value.is_null());
  EXPECT_TRUE(logged("No Veyra process to stop"));
  EXPECT_TRUE(logged("Port 7726 released"));
}

TEST_F(VeyraServerTest, StopKillsAndReapsTheServerAndFreesThePort) {
  ASSERT_TRUE(start().ok);
  const int pid = record()["pid"].get<int>();
  // Makes sure that the closed port seen after the stop is a change and not the state from before.
  ASSERT_TRUE(port_open());
  auto stopped = run("stop_veyra_server");
  ASSERT_TRUE(stopped.ok);
  EXPECT_TRUE(stopped.value.is_null());
  EXPECT_FALSE(port_open());
  EXPECT_TRUE(process_gone(pid));
  EXPECT_TRUE(logged("Cleaning up process handle (PID: " + std::to_string(pid) + ")..."));
  EXPECT_TRUE(logged("Port 7726 released"));
  EXPECT_EQ(run("get_veyra_status").value.dump(), kNotRunning);
}

TEST_F(VeyraServerTest, TheTokenTravelsOnlyInTheEnvironment) {
  // The two Chinese characters are what the searches below look for, so a leak is found even if
  // just that part of the token was written.
  const std::string token = "tok-秘密-1";
  // The three settings that must not travel all contain "never-sent", so one search covers them.
  // The unknown key, a number, must not make the start fail.
  auto answer = start({{"api_key", "sk-never-sent"},
                       {"base_url", "https://never-sent.example"},
                       {"model", "never-sent-model"},
                       {"auth_token", token},
                       {"unknown_key", 1}});
  ASSERT_TRUE(answer.ok) << answer.value.dump();
  const Json seen = record();
  EXPECT_EQ(seen["env"]["VEYRA_AUTH_TOKEN"], token);
  EXPECT_EQ(seen["env"]["VEYRA_DATA_DIR"], (root / "data" / "Tolvane").string());
  EXPECT_EQ(seen["env"]["VEYRA_SKILLS_DIR"], (resources() / "binaries" / "skills").string());
  EXPECT_EQ(seen["argv0"], packaged_node().string());
  // Exactly two entries, the program and the script, leave no room for a token on the command
  // line, where other processes could read it.
  ASSERT_EQ(seen["argv"].size(), 2u);
  EXPECT_EQ(seen["argv"][1], (server_dir() / "index.cjs").string());
  EXPECT_EQ(seen["cwd"], server_dir().string());

  const std::string everything_seen = seen.dump(-1, ' ', false, Json::error_handler_t::replace);
  EXPECT_EQ(everything_seen.find("never-sent"), std::string::npos)
      << "api_key, base_url or model reached the server";
  EXPECT_EQ(seen["argv"].dump(-1, ' ', false).find("秘密"), std::string::npos);
  EXPECT_EQ(native_log().find("秘密"), std::string::npos) << "the token reached the native log";
  EXPECT_EQ(read_file(server_log()).find("秘密"), std::string::npos) << "the token reached the server log";
}

TEST_F(VeyraServerTest, AnEmptyOrMissingTokenSetsNoVariable) {
  // Empty, null and absent must all behave alike: the variable is left out, not set to an empty
  // value.
  const Json configs[] = {{{"auth_token", ""}}, {{"auth_token", nullptr}}, Json::object()};
  for (const auto& config : configs) {
    SCOPED_TRACE(config.dump());
    ASSERT_TRUE(start(config).ok);
    EXPECT_FALSE(record()["env"].contains("VEYRA_AUTH_TOKEN"));
    ASSERT_TRUE(run("stop_veyra_server").ok);
  }
}

TEST_F(VeyraServerTest, WithoutTheBundledNodeTheSearchPathsNodeRunsTheScript) {
  fs::remove(packaged_node());
  ASSERT_TRUE(start().ok);
  EXPECT_TRUE(logged("Starting in development mode (system node)"));
  // The bare name shows that the program was left to the search path; the bundled one is started
  // by its full path.
  EXPECT_EQ(record()["argv0"], "node");
  EXPECT_EQ(record()["argv"][1], (server_dir() / "index.cjs").string());
}

TEST_F(VeyraServerTest, BadConfigsAreRefusedBeforeAnythingStarts) {
  // The arguments are written as text because the last case repeats a key, which a parsed value
  // would have merged.
  const std::pair<std::string, std::string> cases[] = {
      {R"({})", "invalid args `config` for command `start_veyra_server`: missing required key `config`"},
      {R"({"config":"token"})",
       "invalid args `config` for command `start_veyra_server`: invalid type: string \"token\", expected "
       "struct "
       "VeyraConfig"},
      {R"({"config":{"auth_token":5}})",
       "invalid args `config` for command `start_veyra_server`: auth_token: invalid type: integer `5`, "
       "expected a "
       "string"},
      {R"({"config":{"model":true}})",
       "invalid args `config` for command `start_veyra_server`: model: invalid type: boolean `true`, "
       "expected a "
       "string"},
      {R"({"config":{"auth_token":"a","auth_token":"b"}})",
       "invalid args `config` for command `start_veyra_server`: duplicate field `auth_token`"},
  };
  for (const auto& [args, error] : cases) {
    auto answer = run("start_veyra_server", args);
    EXPECT_FALSE(answer.ok) << args;
    EXPECT_EQ(answer.value, error);
  }
  EXPECT_FALSE(recorded());
}

TEST_F(VeyraServerTest, EachStartAddsAHeaderAndEveryOutputLineWithItsTime) {
  control({{"listen", false}, {"lines", {"out:booting 启动", "err:warming up"}}});
  ASSERT_TRUE(start().ok);
  // Three events per launch: the two lines set above and the ready line. They are awaited before
  // the stop, which could otherwise cut the output short.
  ASSERT_TRUE(eventually([&] { return payloads("veyra-log").size() >= 3; }));
  ASSERT_TRUE(run("stop_veyra_server").ok);
  ASSERT_TRUE(start().ok);
  ASSERT_TRUE(eventually([&] { return payloads("veyra-log").size() >= 6; }));

  const auto logged_lines = payloads("veyra-log");
  // As a set, the six events of two launches shrink to three distinct ones. Order is left out
  // because stdout and stderr are separate streams.
  const std::set<Json> events(logged_lines.begin(), logged_lines.end());
  EXPECT_EQ(events, (std::set<Json>{"[stdout] booting 启动", "[stderr] warming up",
                                    "[stdout] [veyra] Service started successfully"}));

  const std::regex header(R"(========== Veyra Server Started at \d{4}-\d\d-\d\d \d\d:\d\d:\d\d ==========)");
  const std::regex output(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] \[(stdout|stderr)\] (.*))");
  // Seeing the events does not prove that the file is complete, so the test waits until it ends
  // with a whole line.
  ASSERT_TRUE(
      eventually([&] { return fs::exists(server_log()) && read_file(server_log()).ends_with("\n"); }));
  const std::string text = read_file(server_log());
  ASSERT_TRUE(text.starts_with("\n")) << text;
  int headers = 0;
  std::multiset<std::string> lines;
  // Skips the newline that opens the file, checked just above. The loop then cuts one line at a
  // time, from `at` up to the next newline.
  std::size_t at = 1;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    ASSERT_NE(end, std::string::npos) << "unterminated line in\n" << text;
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    std::smatch parts;
    if (line.empty()) continue;  // the blank line before every header but the first
    if (std::regex_match(line, header)) {
      ++headers;
    } else {
      ASSERT_TRUE(std::regex_match(line, parts, output)) << line;
      lines.insert(parts[1].str() + " " + parts[2].str());
    }
  }
  EXPECT_EQ(headers, 2);
  // A multiset ignores the order but keeps the count, so each line must be there exactly twice,
  // once per launch.
  EXPECT_EQ(lines,
            (std::multiset<std::string>{"stdout booting 启动", "stderr warming up",
                                        "stdout [veyra] Service started successfully", "stdout booting 启动",
                                        "stderr warming up", "stdout [veyra] Service started successfully"}));
}

TEST_F(VeyraServerTest, TheLogFolderCommands) {
  const fs::path logs = root / "data" / "Tolvane" / "logs";
  auto path = run("get_log_path");
  ASSERT_TRUE(path.ok);
  EXPECT_EQ(path.value, (logs / "veyra-server.log").string());
  // Has to be checked before open_log_dir, which creates the folder.
  EXPECT_FALSE(fs::exists(logs)) << "asking for the path created the folder";

  auto opened = run("open_log_dir");
  ASSERT_TRUE(opened.ok) << opened.value.dump();
  EXPECT_TRUE(opened.value.is_null());
  EXPECT_TRUE(fs::is_directory(logs));
  // The fake application notes what it is asked to open. Comparing the whole list also rules out a
  // second request.
  EXPECT_EQ(app.opened_urls(), std::vector<std::string>{logs.string()});
}

}  // namespace
}  // namespace tol_vane_desktop_lib::veyra::server
