#pragma once
// What the sidecar tests share: private home, XDG and resource folders with stand-in sidecars
// installed under `binaries`, the native log of the run, and small process and port probes.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "temp_dir.hpp"

namespace tolvane_test {

// tests/fakes/sidecars and the node that runs the stand-ins.
std::filesystem::path fake_sidecars_dir();
std::filesystem::path real_node();

class SidecarSandbox {
 public:
  // HOME, XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and TOLVANE_RESOURCE_DIR point into a
  // fresh folder until the sandbox goes away; the native log starts afresh there.
  SidecarSandbox();
  ~SidecarSandbox();
  SidecarSandbox(const SidecarSandbox&) = delete;
  SidecarSandbox& operator=(const SidecarSandbox&) = delete;

  const std::filesystem::path& root() const { return root_.path(); }
  std::filesystem::path home() const { return root_ / "home"; }
  std::filesystem::path data() const { return root_ / "data"; }
  std::filesystem::path resources() const { return root_ / "resources"; }

  // binaries/node/node-linux-<arch>: a link to the real node.
  void install_node();
  // binaries/<script>: a link to the stand-in `fake`, with its port in the file beside it.
  void install_sidecar(std::string_view script, std::string_view fake, std::uint16_t port);

  // Everything the native log wrote during this sandbox's life.
  std::string log_text() const;

 private:
  TempDir root_;
  std::vector<std::unique_ptr<ScopedEnv>> env_;
};

// A port nobody listens on at the moment.
std::uint16_t free_port();

// A listening socket of the test process itself: lsof lists it, and nothing may kill us for it.
class OwnListener {
 public:
  explicit OwnListener(std::uint16_t port = 0);
  ~OwnListener();
  OwnListener(const OwnListener&) = delete;
  OwnListener& operator=(const OwnListener&) = delete;
  std::uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

// A hung server: a child process of its own listens and never accepts, with its accept queue
// already full, so that a new connection's SYN is dropped rather than refused or accepted. The
// child is killed and reaped (if nobody else did) when this goes away, and dies with the test.
class StuckListener {
 public:
  explicit StuckListener(std::uint16_t port = 0);
  ~StuckListener();
  StuckListener(const StuckListener&) = delete;
  StuckListener& operator=(const StuckListener&) = delete;
  int pid() const { return pid_; }
  std::uint16_t port() const { return port_; }

 private:
  int pid_ = -1;
  std::uint16_t port_ = 0;
};

// A blocking loopback connect, for checks made outside any run time.
bool port_answers(std::uint16_t port);

// Polls `condition` every 20 ms until it holds or `limit` has passed.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit);

// The state letter of /proc/<pid>/stat ('R', 'S', 'Z' ...), none once the process is gone.
std::optional<char> process_state(int pid);
// Neither running nor a zombie: reaped.
bool process_gone(int pid);

// The children of this process that are zombies right now.
std::vector<int> zombie_children();

}  // namespace tolvane_test
