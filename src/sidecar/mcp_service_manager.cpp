#include "sidecar/mcp_service_manager.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "logger/logger.hpp"
#include "process/ports.hpp"
#include "sidecar/exit_watch.hpp"
#include "sidecar/node_path.hpp"
#include "utils/path_exists.hpp"
#include "utils/paths.hpp"

// Every awaited bool is named before it is tested: GCC 12 miscompiles a co_await used directly as
// a condition (`if (co_await probe())` crashes at run time, at -O0 and -O2 alike).
namespace tol_vane_desktop_lib::mcp_common {
namespace fs = std::filesystem;
namespace {

// Paths in the start's log lines are quoted and escaped, so that blanks and odd bytes stand out.
std::string quoted(const fs::path& path) {
  std::string out = "\"";
  for (const char c : path.string()) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u{%x}", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string exit_code_text(const process::ExitStatus& status) {
  return status.code ? "Some(" + std::to_string(*status.code) + ")" : "None";
}

}  // namespace

McpServiceManager::McpServiceManager(std::string name, std::string script, std::vector<std::string> args,
                                     std::uint16_t port, ManagerTiming timing, std::string exit_event)
    : name_(std::move(name)),
      script_(std::move(script)),
      args_(std::move(args)),
      port_(port),
      timing_(timing),
      exit_event_(std::move(exit_event)),
      ownership_(std::make_shared<Ownership>()),
      readers_(std::make_shared<ReaderCount>()) {}

// Before the held child is killed with the handle: its end is ours, not news for anyone.
McpServiceManager::~McpServiceManager() { disown(); }

std::uint64_t McpServiceManager::adopt() {
  std::lock_guard lock(ownership_->mutex);
  return ++ownership_->current;
}

void McpServiceManager::disown() {
  std::lock_guard lock(ownership_->mutex);
  ++ownership_->current;
}

// The report is made under the ownership lock, so a manager that disowns the child (a stop, its
// own end) waits for a report already under way and none starts after.
void McpServiceManager::watch(AppHandle& app, int pid, std::uint64_t mark) {
  auto on_exit = [&app, ownership = ownership_, mark, name = name_, event = exit_event_,
                  stopped = types::to_json(status(false))](const std::optional<process::ExitStatus>& exit) {
    std::lock_guard lock(ownership->mutex);
    if (ownership->current != mark) return;
    const std::string how = exit ? " (exit code: " + exit_code_text(*exit) + ")" : "";
    logger::warn(name, "Process ended without being asked to stop" + how);
    if (!event.empty()) (void)app.emit(event, stopped);
  };
  if (auto watching = watch_exit(pid, std::move(on_exit), readers_); !watching) {
    logger::warn(name_, "Cannot watch the process for its end: " + watching.error());
  }
}

Task<bool> McpServiceManager::probe() const { return utils::check_port_listening(port_); }

types::McpStatus McpServiceManager::status(bool running) const {
  return types::McpStatus::for_port(running, port_);
}

Task<types::McpStatus> McpServiceManager::get_status() {
  const bool answered = co_await probe();
  co_return status(answered);
}

std::optional<int> McpServiceManager::held_pid_for_testing() {
  auto lock = process_.lock.try_lock();
  if (!lock || !process_.child) return std::nullopt;
  return process_.child->pid();
}

Task<Result<void>> McpServiceManager::clear_port(AppHandle& app) {
  if (const bool busy = co_await probe(); !busy) co_return Result<void>();
  logger::info(name_, "Port " + std::to_string(port_) + " already in use, cleaning up");
  // lsof and kill run on the blocking pool rather than on this task's worker.
  co_await app.runtime().blocking([port = port_] { utils::kill_process_by_port(port); });
  for (int i = 0; i < timing_.reclaim_waits; ++i) {
    co_await sleep_for(timing_.probe_interval);
    if (const bool busy = co_await probe(); !busy) {
      logger::info(name_, "Port " + std::to_string(port_) + " released");
      break;
    }
  }
  if (const bool busy = co_await probe(); busy) co_return err("端口 " + std::to_string(port_) + " 仍被占用");
  co_return Result<void>();
}

Task<Result<types::McpStatus>> McpServiceManager::start(AppHandle& app) {
  ProcessHandle& handle = process_;
  auto lock = co_await handle.lock.lock();

  if (handle.child) {
    if (const bool answered = co_await probe(); answered) {
      logger::info(name_, "Already running on port " + std::to_string(port_));
      co_return status(true);
    }
    logger::warn(name_, "Stale process handle, cleaning up");
    // Dropping the child kills and reaps it: a stale sidecar is never left running unowned.
    disown();
    handle.child.reset();
  }

  if (auto cleared = co_await clear_port(app); !cleared) co_return err(cleared.error());

  auto resources = app.resource_dir();
  if (!resources) co_return err("Failed to get resource dir: " + resources.error());
  logger::info(name_, "Resource dir (raw): " + quoted(*resources));
  const fs::path normalized = utils::normalize_windows_path(*resources);
  logger::info(name_, "Resource dir (normalized): " + quoted(normalized));
  const fs::path node = utils::get_node_exe(normalized);
  logger::info(name_, "Node.js path: " + quoted(node));
  const fs::path script = normalized / "binaries" / script_;
  const bool node_exists = utils::path_exists(node);
  const bool script_exists = utils::path_exists(script);
  logger::info(name_, std::string("Node.js exists: ") + (node_exists ? "true" : "false"));
  logger::info(name_, "MCP script path: " + quoted(script));
  logger::info(name_, std::string("MCP script exists: ") + (script_exists ? "true" : "false"));
  if (!node_exists) {
    std::string message = "Node.js not found: " + node.string();
    logger::error(name_, message);
    co_return err(std::move(message));
  }
  if (!script_exists) {
    std::string message = name_ + " MCP script not found: " + script.string();
    logger::error(name_, message);
    co_return err(std::move(message));
  }

  process::Command command{.program = node.string(), .args = {script.string()}, .working_dir = {}, .env = {}};
  command.args.insert(command.args.end(), args_.begin(), args_.end());
  std::error_code ec;
  if (fs::is_directory(script.parent_path(), ec)) {
    command.working_dir = script.parent_path();
    logger::info(name_, "Working dir: " + quoted(script.parent_path()));
  }
  if (auto data = utils::app_data_dir()) command.env.emplace_back("TOLVANE_DATA_DIR", data->string());
  if (auto home = utils::home_dir()) command.env.emplace_back("HOME", home->string());

  auto child = process::Child::spawn(command);
  if (!child) co_return err("Failed to spawn " + name_ + ": " + child.error());
  utils::UniqueFd out = child->take_stdout();
  utils::UniqueFd errors = child->take_stderr();
  // Whatever the handle held is killed and reaped as it is replaced.
  const std::uint64_t mark = adopt();
  const int pid = child->pid();
  handle.child = std::move(*child);
  watch(app, pid, mark);
  lock.unlock();

  start_output_reader(app, name_, Stream::Stdout, std::move(out), readers_);
  start_output_reader(app, name_, Stream::Stderr, std::move(errors), readers_);
  co_return co_await wait_until_ready(app, handle);
}

Task<Result<types::McpStatus>> McpServiceManager::wait_until_ready(AppHandle& app, ProcessHandle& handle) {
  const auto interval_ms = timing_.probe_interval.count();
  for (int i = 0; i < timing_.readiness_probes; ++i) {
    co_await sleep_for(timing_.probe_interval);
    if (const bool answered = co_await probe(); answered) {
      logger::info(name_, "Service is ready after " + std::to_string((i + 1) * interval_ms) + "ms!");
      (void)app.emit(name_ + "-started", types::to_json(status(true)));
      co_return status(true);
    }
    if (i % timing_.exit_check_every != timing_.exit_check_every - 1) continue;
    // A stop or another start holding the lock means the child is theirs to look at.
    auto lock = handle.lock.try_lock();
    if (!lock || !handle.child) continue;
    auto exited = handle.child->try_wait();
    if (!exited) {
      logger::warn(name_, "Failed to check process status: " + exited.error());
    } else if (*exited) {
      std::string message = name_ + " 进程已退出 (exit code: " + exit_code_text(**exited) +
                            ")，未能启动服务。请检查日志 ~/.tol-vane/logs/brindo/";
      logger::error(name_, message);
      handle.child.reset();
      co_return err(std::move(message));
    }
  }
  logger::error(name_, "Startup timed out (30s)");
  co_return err(name_ + " 启动超时");
}

Task<void> McpServiceManager::stop() {
  ProcessHandle& handle = process_;
  if (auto lock = co_await handle.lock.lock_for(timing_.stop_lock_wait)) {
    if (handle.child) {
      disown();
      handle.child->kill();
      // Reaped on a thread of its own; the stop does not wait for the process to end.
      handle.child.reset();
    }
  }
  for (int i = 0; i < timing_.stop_probes; ++i) {
    if (const bool answered = co_await probe(); !answered) break;
    co_await sleep_for(timing_.probe_interval);
  }
}

}  // namespace tol_vane_desktop_lib::mcp_common
