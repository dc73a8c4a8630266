#include "veyra/server/server.hpp"

#include <optional>
#include <string>
#include <utility>

#include <asio/experimental/awaitable_operators.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include "logger/logger.hpp"
#include "process/child.hpp"
#include "process/ports.hpp"
#include "sidecar/async_mutex.hpp"
#include "veyra/server/launch.hpp"
#include "veyra/server/log_file.hpp"
#include "veyra/server/output.hpp"
#include "veyra/server/timings.hpp"

namespace tol_vane_desktop_lib::veyra::server {
namespace {

constexpr const char* kModule = "VEYRA";
constexpr auto kReapPoll = std::chrono::milliseconds(10);
constexpr auto kReapLimit = std::chrono::seconds(2);

void info(const std::string& message) { logger::info(kModule, message); }
void warn(const std::string& message) { logger::warn(kModule, message); }

// The one server process we started and have not given up on yet. Touched only under `lock`.
struct ServerProcess {
  sidecar::AsyncMutex lock;
  std::optional<process::Child> child;
};

ServerProcess& server_process() {
  static ServerProcess held;
  return held;
}

// Every awaited value is put in a variable before it is tested: GCC 12 miscompiles a co_await
// inside an if or switch condition (the coroutine frame is corrupted). Remove the detour with GCC 13.
Task<bool> port_answers() { co_return co_await utils::check_port_listening(kVeyraPort); }

// Killed and reaped, so that no server outlives its handle as a zombie. One that is slow to go is
// left to its handle's destructor, which reaps it in the background.
Task<void> end_process(process::Child child) {
  utils::kill_process_tree_by_pid(static_cast<std::uint32_t>(child.pid()));
  child.kill();
  for (auto waited = std::chrono::milliseconds(0); waited < kReapLimit; waited += kReapPoll) {
    auto status = child.try_wait();
    if (!status || status->has_value()) co_return;
    co_await sleep_for(kReapPoll);
  }
}

Task<void> watch_port(std::chrono::milliseconds every) {
  bool answered = false;
  while (!answered) {
    co_await sleep_for(every);
    answered = co_await port_answers();
  }
}

// Closes the start's signal on every way out of the wait, an abandoned start included.
struct ClosesSignal {
  std::shared_ptr<ReadySignal> signal;
  ~ClosesSignal() { signal->close(); }
};

enum class Readiness { Ready, Ended, TimedOut };

Task<Readiness> wait_until_ready(const std::shared_ptr<ReadySignal>& ready, const Timings& limits) {
  using namespace asio::experimental::awaitable_operators;
  const auto executor = co_await asio::this_coro::executor;
  asio::steady_timer limit(executor, limits.ready_limit);
  auto first =
      co_await (ready->wait() || watch_port(limits.probe_every) || limit.async_wait(asio::use_awaitable));
  switch (first.index()) {
    case 0:
      if (!std::get<0>(first)) co_return Readiness::Ended;
      info("Service is ready! (via stdout signal)");
      co_return Readiness::Ready;
    case 1: info("Service is ready! (via port detection)"); co_return Readiness::Ready;
    default: co_return Readiness::TimedOut;
  }
}

// Steps under the process lock: clear what is in the way, open the log, launch.
Task<Result<std::optional<VeyraStatus>>> launch(AppHandle& app, const VeyraConfig& config,
                                                std::shared_ptr<ReadySignal> ready, const Timings& limits) {
  ServerProcess& held = server_process();
  auto guard = co_await held.lock.lock();
  if (held.child) {
    const bool answering = co_await port_answers();
    if (answering) {
      info("Process handle exists and port 7726 is listening, already running");
      co_return std::optional(veyra_status(true));
    }
    warn("Process handle exists but port 7726 is NOT listening, cleaning up stale handle");
    process::Child stale = std::move(*held.child);
    held.child.reset();
    const int pid = stale.pid();
    co_await end_process(std::move(stale));
    info("Cleaned up stale process (PID: " + std::to_string(pid) + ")");
  }
  const bool taken = co_await port_answers();
  if (taken) {
    info("Port 7726 is already in use by another process, cleaning up...");
    utils::kill_process_by_port(kVeyraPort);
    co_await sleep_for(limits.reclaim_pause);
  }

  server_log().begin_run(std::chrono::system_clock::now());

  auto resources = app.resource_dir();
  if (!resources) co_return err("Failed to get resource dir: " + resources.error());
  auto spawned = process::Child::spawn(server_command(*resources, config.auth_token));
  if (!spawned) co_return err("Failed to spawn veyra-server: " + spawned.error());
  utils::UniqueFd out = spawned->take_stdout();
  utils::UniqueFd errors = spawned->take_stderr();
  held.child = std::move(*spawned);
  guard.unlock();

  start_output_readers(app, std::move(out), std::move(errors), std::move(ready));
  co_return std::optional<VeyraStatus>();
}

}  // namespace

Task<Result<VeyraStatus>> start_veyra_server(AppHandle& app, VeyraConfig config) {
  const Timings limits = timings();
  const auto executor = co_await asio::this_coro::executor;
  auto ready = std::make_shared<ReadySignal>(executor);
  ClosesSignal closes{ready};

  auto launched = co_await launch(app, config, ready, limits);
  if (!launched) co_return err(launched.error());
  if (*launched) co_return **launched;

  // The handle stays held whatever the outcome: a failed start leaves it for the next start, a
  // status or a stop to clear.
  const Readiness readiness = co_await wait_until_ready(ready, limits);
  if (readiness == Readiness::Ended) co_return err("Veyra server terminated before ready");
  if (readiness == Readiness::TimedOut) {
    const bool late = co_await port_answers();
    if (!late) co_return err("Veyra server startup timeout (30s)");
    info("Service is ready! (port detected after timeout)");
  }
  const VeyraStatus status = veyra_status(true);
  (void)app.emit("veyra-started", to_json(status));
  co_return status;
}

Task<VeyraStatus> get_veyra_status() {
  const bool running = co_await port_answers();
  if (!running) {
    ServerProcess& held = server_process();
    if (auto guard = held.lock.try_lock(); guard && held.child) {
      auto ended = held.child->try_wait();
      if (!ended) {
        warn("get_veyra_status: failed to check process, cleaning up handle");
        held.child.reset();
      } else if (*ended) {
        warn("get_veyra_status: process has exited, cleaning up handle");
        held.child.reset();
      } else {
        info("get_veyra_status: process alive but port not listening yet");
      }
    }
  }
  co_return veyra_status(running);
}

Task<Result<void>> stop_veyra_server() {
  const Timings limits = timings();
  info("Stopping service...");
  ServerProcess& held = server_process();
  const std::chrono::steady_clock::duration lock_limit = limits.stop_lock_limit;
  std::optional<sidecar::AsyncLock> guard = co_await held.lock.lock_for(lock_limit);
  if (guard) {
    if (!held.child) {
      info("No Veyra process to stop");
    } else {
      process::Child child = std::move(*held.child);
      held.child.reset();
      info("Cleaning up process handle (PID: " + std::to_string(child.pid()) + ")...");
      co_await end_process(std::move(child));
      info("Process handle cleaned up");
    }
  } else {
    warn("Timeout waiting for lock, processes already killed");
  }
  for (int probe = 1; probe <= limits.stop_probes; ++probe) {
    const bool answering = co_await port_answers();
    if (!answering) {
      info("Port 7726 released");
      break;
    }
    if (probe < limits.stop_probes) co_await sleep_for(limits.stop_probe_every);
  }
  co_return Result<void>();
}

}  // namespace tol_vane_desktop_lib::veyra::server
