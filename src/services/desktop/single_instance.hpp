#pragma once
// One running application per user. The first launch holds an flock'd lock file and listens on a
// Unix socket beside it; a later launch finds the lock taken, sends its argument list and working
// directory over the socket as one JSON line, waits for the one-line acknowledgement and exits.
// The kernel drops the lock of a crashed instance, so its leftover socket never blocks a new one.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "utils/unique_fd.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::services::single_instance {

using utils::UniqueFd;
using OnSecondInstance = std::function<void(std::vector<std::string> args, std::string cwd)>;

// What a launch tells the running instance.
struct Launch {
  std::vector<std::string> args;
  std::string cwd;
};

// This process's own argument list (argv[0] included) and working directory.
Launch this_launch();

// $XDG_RUNTIME_DIR, else ~/.cache.
Result<std::filesystem::path> default_dir();

// The running instance: owns the lock and the listening socket, and calls `on_second_instance` on
// its own thread for each later launch. Destroying it stops that thread, removes the socket and
// releases the lock. The callback must not destroy its Primary.
class Primary {
 public:
  // Made by acquire: `lock` is held, `listener` listens at `socket_path`, `wake` is an eventfd.
  Primary(UniqueFd lock, UniqueFd listener, UniqueFd wake, std::filesystem::path socket_path,
          OnSecondInstance on_second_instance);
  ~Primary();
  Primary(const Primary&) = delete;
  Primary& operator=(const Primary&) = delete;

  const std::filesystem::path& socket_path() const { return socket_path_; }

 private:
  void serve();
  void answer(int connection);

  UniqueFd lock_;
  UniqueFd listener_;
  UniqueFd wake_;
  std::filesystem::path socket_path_;
  OnSecondInstance on_second_instance_;
  std::thread thread_;
};

// This launch told the running instance; the caller exits with code 0.
struct Secondary {};

using Outcome = std::variant<std::unique_ptr<Primary>, Secondary>;

struct Options {
  Launch launch = this_launch();
  // How long a launch that finds the lock held keeps trying to reach the instance holding it
  // (which may be starting up at the same moment).
  std::chrono::milliseconds patience = std::chrono::seconds(5);
};

// `name` gives "<name>.lock" and "<name>.sock" inside `dir`; `dir` is created 0700 when missing.
Result<Outcome> acquire(const std::filesystem::path& dir, std::string_view name,
                        OnSecondInstance on_second_instance, Options options = {});

// The longest line either side accepts; a longer message is dropped.
inline constexpr std::size_t kMaxMessageBytes = 1 << 20;

}  // namespace tol_vane_desktop_lib::services::single_instance
