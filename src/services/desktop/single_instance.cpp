#include "services/desktop/single_instance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>

#include "services/desktop/xdg_dirs.hpp"
#include "types/json.hpp"

namespace tol_vane_desktop_lib::services::single_instance {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How long the running instance gives one connection to deliver its line.
constexpr auto kReadLimit = 2s;
// How long a launch waits for the acknowledgement once it has sent its line.
constexpr auto kAckLimit = 3s;
constexpr auto kRetryPause = 50ms;

std::string system_error_text() { return std::strerror(errno); }

Result<void> make_private_dir(const fs::path& dir) {
  fs::path built;
  for (const auto& part : dir) {
    built /= part;
    struct stat info {};
    if (::stat(built.c_str(), &info) == 0) continue;
    if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) {
      return err("cannot create " + built.string() + ": " + system_error_text());
    }
    ::chmod(built.c_str(), 0700);
  }
  return {};
}

Result<sockaddr_un> socket_address(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof(address.sun_path)) return err("the socket path is too long: " + text);
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// One line from `fd`, without its line feed; none on time-out, end of stream, a line longer than
// the limit, or `wake_fd` (when not -1) becoming readable.
std::optional<std::string> read_line(int fd, int wake_fd, Clock::time_point deadline) {
  std::string received;
  char buffer[4096];
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
    const int ready = ::poll(fds, 2, remaining_ms(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (fds[1].revents & POLLIN) != 0) return std::nullopt;
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    received.append(buffer, static_cast<std::size_t>(got));
    if (const auto newline = received.find('\n'); newline != std::string::npos) {
      if (newline > kMaxMessageBytes) return std::nullopt;
      received.resize(newline);
      return received;
    }
    if (received.size() > kMaxMessageBytes) return std::nullopt;
  }
}

bool write_all(int fd, std::string_view data, Clock::time_point deadline) {
  while (!data.empty()) {
    pollfd out{fd, POLLOUT, 0};
    const int ready = ::poll(&out, 1, remaining_ms(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (sent < 0) return false;
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::string dump_line(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

// The launch a line describes; none unless it is {"args": [strings], "cwd": string}.
std::optional<Launch> parse_launch(const std::string& line) {
  const Json message = Json::parse(line, nullptr, false);
  if (!message.is_object()) return std::nullopt;
  const auto args = message.find("args");
  const auto cwd = message.find("cwd");
  if (args == message.end() || !args->is_array() || cwd == message.end() || !cwd->is_string())
    return std::nullopt;
  Launch launch;
  for (const auto& arg : *args) {
    if (!arg.is_string()) return std::nullopt;
    launch.args.push_back(arg.get<std::string>());
  }
  launch.cwd = cwd->get<std::string>();
  return launch;
}

bool same_user(int connection) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

enum class Delivery { acknowledged, unreachable };

// Unreachable covers a socket not there yet, a stale one, and an instance that went away
// mid-conversation; the caller decides whether to try again.
Delivery tell_running_instance(const sockaddr_un& address, const std::string& message,
                               Clock::time_point deadline) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) return Delivery::unreachable;
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return Delivery::unreachable;
  }
  const auto limit = std::max(deadline, Clock::now() + kAckLimit);
  if (!write_all(fd.get(), message, limit)) return Delivery::unreachable;
  const auto ack = read_line(fd.get(), -1, limit);
  if (!ack) return Delivery::unreachable;
  const Json reply = Json::parse(*ack, nullptr, false);
  const bool ok = reply.is_object() && reply.value("ok", false) == true;
  return ok ? Delivery::acknowledged : Delivery::unreachable;
}

// Binds under a temporary name, restricts it and only then renames it into place, so no launch
// ever connects to a socket that is not yet private and listening; the rename also replaces the
// socket file a crashed instance left behind.
Result<UniqueFd> listen_at(const fs::path& socket_path) {
  const fs::path temp = socket_path.string() + ".new";
  auto address = socket_address(temp);
  if (!address) return err(address.error());
  ::unlink(temp.c_str());
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) return err("cannot create a socket: " + system_error_text());
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
    return err("cannot bind " + temp.string() + ": " + system_error_text());
  }
  if (::chmod(temp.c_str(), 0600) != 0 || ::listen(fd.get(), 16) != 0 ||
      ::rename(temp.c_str(), socket_path.c_str()) != 0) {
    const std::string text = "cannot listen at " + socket_path.string() + ": " + system_error_text();
    ::unlink(temp.c_str());
    return err(text);
  }
  return fd;
}

Result<Outcome> become_primary(UniqueFd lock, const fs::path& socket_path,
                               OnSecondInstance on_second_instance) {
  auto listener = listen_at(socket_path);
  if (!listener) return err(listener.error());
  UniqueFd wake(::eventfd(0, EFD_CLOEXEC));
  if (!wake) return err("cannot create an eventfd: " + system_error_text());
  try {
    return Outcome(std::make_unique<Primary>(std::move(lock), std::move(*listener), std::move(wake),
                                             socket_path, std::move(on_second_instance)));
  } catch (const std::system_error& e) {
    ::unlink(socket_path.c_str());
    return err(std::string("cannot start the single-instance listener: ") + e.what());
  }
}

}  // namespace

Launch this_launch() {
  Launch launch;
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  for (std::string arg; std::getline(cmdline, arg, '\0');) launch.args.push_back(arg);
  std::error_code ec;
  launch.cwd = fs::current_path(ec).string();
  return launch;
}

Result<fs::path> default_dir() {
  if (auto runtime = xdg::runtime_dir()) return *runtime;
  if (auto cache = xdg::cache_home()) return *cache;
  return err("no folder for the single-instance lock: neither XDG_RUNTIME_DIR nor a home folder is set");
}

Primary::Primary(UniqueFd lock, UniqueFd listener, UniqueFd wake, fs::path socket_path,
                 OnSecondInstance on_second_instance)
    : lock_(std::move(lock)),
      listener_(std::move(listener)),
      wake_(std::move(wake)),
      socket_path_(std::move(socket_path)),
      on_second_instance_(std::move(on_second_instance)) {
  thread_ = std::thread([this] { serve(); });
}

Primary::~Primary() {
  const std::uint64_t one = 1;
  (void)!::write(wake_.get(), &one, sizeof one);
  if (thread_.joinable()) thread_.join();
  listener_.reset();
  // The socket goes before the lock: a launch that takes the lock next must find no live socket of ours.
  ::unlink(socket_path_.c_str());
  lock_.reset();
}

void Primary::serve() {
  for (;;) {
    pollfd fds[2] = {{listener_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (fds[1].revents & POLLIN) != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    UniqueFd connection(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (connection) answer(connection.get());
  }
}

void Primary::answer(int connection) {
  if (!same_user(connection)) return;
  const auto line = read_line(connection, wake_.get(), Clock::now() + kReadLimit);
  if (!line) return;
  auto launch = parse_launch(*line);
  if (!launch) return;
  // Acknowledged before the callback runs, and the callback runs only when the launch heard us:
  // a launch that did not get its answer tries again, and must not be counted twice.
  if (!write_all(connection, dump_line(Json{{"ok", true}}), Clock::now() + kReadLimit)) return;
  try {
    if (on_second_instance_) on_second_instance_(std::move(launch->args), std::move(launch->cwd));
  } catch (...) {
    // The callback's failure is its own; the instance keeps listening.
  }
}

Result<Outcome> acquire(const fs::path& dir, std::string_view name, OnSecondInstance on_second_instance,
                        Options options) {
  if (auto made = make_private_dir(dir); !made) return err("single instance: " + made.error());
  const fs::path lock_path = dir / (std::string(name) + ".lock");
  const fs::path socket_path = dir / (std::string(name) + ".sock");
  // Checked for the temporary name too, the longer of the two.
  if (auto too_long = socket_address(socket_path.string() + ".new"); !too_long) {
    return err("single instance: " + too_long.error());
  }
  const auto address = socket_address(socket_path);

  UniqueFd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!lock) return err("single instance: cannot open " + lock_path.string() + ": " + system_error_text());

  Json message = {{"args", options.launch.args}, {"cwd", options.launch.cwd}};
  const std::string line = dump_line(message);
  if (line.size() > kMaxMessageBytes)
    return err("single instance: this launch's arguments are too long to pass on");

  const auto deadline = Clock::now() + options.patience;
  for (;;) {
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
      auto primary = become_primary(std::move(lock), socket_path, std::move(on_second_instance));
      if (!primary) return err("single instance: " + primary.error());
      return primary;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      return err("single instance: cannot lock " + lock_path.string() + ": " + system_error_text());
    }
    if (tell_running_instance(*address, line, deadline) == Delivery::acknowledged)
      return Outcome(Secondary{});
    if (Clock::now() >= deadline) {
      return err("single instance: another instance holds " + lock_path.string() +
                 " but does not answer on " + socket_path.string());
    }
    std::this_thread::sleep_for(kRetryPause);
  }
}

}  // namespace tol_vane_desktop_lib::services::single_instance
