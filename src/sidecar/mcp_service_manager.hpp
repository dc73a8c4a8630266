#pragma once
// One node tool server beside the app, on a fixed loopback port: started from the resource folder's
// `binaries`, watched until its port answers, its output copied to the console and the page, and
// stopped. Each service that owns a sidecar keeps one process-wide instance.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/app_handle.hpp"
#include "framework/runtime.hpp"
#include "process/child.hpp"
#include "sidecar/async_mutex.hpp"
#include "sidecar/output_reader.hpp"
#include "types/mcp_status.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::mcp_common {

// The waits of a start and a stop. The defaults are the product's; tests shorten them.
struct ManagerTiming {
  std::chrono::milliseconds probe_interval{500};
  int readiness_probes = 60;   // 30 s
  int exit_check_every = 4;    // every 2 s of the readiness wait
  int reclaim_waits = 10;      // 5 s for a foreign holder of the port to let go
  std::chrono::milliseconds stop_lock_wait{3000};
  int stop_probes = 6;         // 3 s for the port to fall silent
};

// A child that ends without being asked to (a crash, a kill from outside) is logged, and when
// `exit_event` is set the page hears it with the service's status, not running.
class McpServiceManager {
 public:
  McpServiceManager(std::string name, std::string script, std::vector<std::string> args,
                    std::uint16_t port, ManagerTiming timing = {}, std::string exit_event = {});
  McpServiceManager(const McpServiceManager&) = delete;
  McpServiceManager& operator=(const McpServiceManager&) = delete;
  ~McpServiceManager();

  const std::string& name() const { return name_; }
  std::uint16_t port() const { return port_; }

  // The running service's status, or why it could not be brought up.
  Task<Result<types::McpStatus>> start(AppHandle& app);
  // Kills the held child (without waiting for it) and gives the port up to 3 s to fall silent.
  // Never fails.
  Task<void> stop();
  // Whether the port answers right now; takes no lock.
  Task<types::McpStatus> get_status();

  // The pid of the child in the handle, for tests; none when the handle is empty or busy.
  std::optional<int> held_pid_for_testing();
  // The output readers and exit watches of every child this manager started, for tests that must
  // outlive them.
  const std::shared_ptr<ReaderCount>& readers() const { return readers_; }

 private:
  // The lock serialises every use of the child; a start holds it from its first look at the handle
  // until the new child is stored.
  struct ProcessHandle {
    sidecar::AsyncMutex lock;
    std::optional<process::Child> child;
  };

  // Which child's end is news: the one started last, until the manager itself kills or drops it.
  // Shared with the exit watches, which may outlive the manager.
  struct Ownership {
    std::mutex mutex;
    std::uint64_t current = 0;
  };

  Task<bool> probe() const;
  // The next child's mark; the child held before is no longer watched.
  std::uint64_t adopt();
  void disown();
  void watch(AppHandle& app, int pid, std::uint64_t mark);
  types::McpStatus status(bool running) const;
  Task<Result<void>> clear_port(AppHandle& app);
  Task<Result<types::McpStatus>> wait_until_ready(AppHandle& app, ProcessHandle& handle);

  std::string name_;
  std::string script_;
  std::vector<std::string> args_;
  std::uint16_t port_;
  ManagerTiming timing_;
  std::string exit_event_;
  std::shared_ptr<Ownership> ownership_;
  ProcessHandle process_;
  std::shared_ptr<ReaderCount> readers_;
};

}  // namespace tol_vane_desktop_lib::mcp_common
