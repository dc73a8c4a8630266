#include "sidecar_sandbox.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "logger/logger.hpp"
#include "sidecar/node_path.hpp"

namespace tolvane_test {
namespace fs = std::filesystem;
namespace logger = tol_vane_desktop_lib::logger;

fs::path fake_sidecars_dir() { return TOLVANE_FAKE_SIDECARS_DIR; }
fs::path real_node() { return TOLVANE_TEST_NODE; }

// The logger is reset last, once HOME has moved, so that later lines land where log_text looks for
// them.
SidecarSandbox::SidecarSandbox() {
  for (const char* dir : {"home", "data", "config", "cache", "resources"}) fs::create_directories(root_ / dir);
  const std::pair<const char*, fs::path> vars[] = {
      {"HOME", home()},
      {"XDG_DATA_HOME", data()},
      {"XDG_CONFIG_HOME", root_ / "config"},
      {"XDG_CACHE_HOME", root_ / "cache"},
      {"TOLVANE_RESOURCE_DIR", resources()},
  };
  // Since env_ is declared after root_, it is destroyed first: the old variables are back before
  // the temporary folder goes.
  for (const auto& [name, value] : vars) env_.push_back(std::make_unique<ScopedEnv>(name, value.string()));
  logger::reset_for_testing();
}

// The body runs before any member is destroyed, so the logger is reset while the folder and the
// variables still stand.
SidecarSandbox::~SidecarSandbox() { logger::reset_for_testing(); }

// The link is created by a call that throws if the name exists, so this can be done once per
// sandbox.
void SidecarSandbox::install_node() {
  const fs::path dir = resources() / "binaries" / "node";
  fs::create_directories(dir);
  fs::create_symlink(real_node(), dir / std::string(tol_vane_desktop_lib::utils::packaged_node_name()));
}

void SidecarSandbox::install_sidecar(std::string_view script, std::string_view fake, std::uint16_t port) {
  const fs::path path = resources() / "binaries" / script;
  fs::create_directories(path.parent_path());
  fs::create_symlink(fake_sidecars_dir() / fake, path);
  // The port is written as decimal text, one file per script folder, so two scripts in the same
  // folder would share a port.
  write_file(path.parent_path() / "port", std::to_string(port));
}

// A log folder that does not exist yet gives an empty text rather than an exception. Several files
// are joined in directory order, which need not be the order of writing.
std::string SidecarSandbox::log_text() const {
  std::string text;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(home() / ".tol-vane" / "logs" / "brindo", ec)) {
    text += read_file(entry.path());
  }
  return text;
}

// Port 0 lets the kernel choose. The probe closes on return, which leaves the port for the caller
// to bind.
std::uint16_t free_port() {
  OwnListener probe;
  return probe.port();
}

OwnListener::OwnListener(std::uint16_t port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const int yes = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // Nobody accepts: every probe's connection stays queued, and a full queue would leave the next
  // probe waiting for SYN retries. The largest queue outlasts any test's probes.
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, SOMAXCONN) != 0) {
    throw std::runtime_error("cannot listen on port " + std::to_string(port));
  }
  // With port 0 the real number exists only after bind, so the address is read back from the
  // kernel.
  socklen_t size = sizeof address;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
}

OwnListener::~OwnListener() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

// Runs between fork and exit: only async-signal-safe calls. Answers the port on `report`, then
// waits to be killed.
[[noreturn]] void be_stuck_listener(std::uint16_t port, int report) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // A queue of one, filled by our own connection; a second one waits in SYN retries.
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 0) != 0) ::_exit(1);
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  // The sockets are non-blocking because the connect that finds the queue full would otherwise
  // hold the child here before it has reported. They are never closed, so the queue stays full.
  for (int i = 0; i < 2; ++i) {
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  // Sent only after the queue has been filled, so the parent does not go on with a listener that
  // could still take a connection.
  const std::uint16_t bound = ntohs(address.sin_port);
  if (::write(report, &bound, sizeof bound) != static_cast<ssize_t>(sizeof bound)) ::_exit(1);
  for (;;) ::pause();
}

}  // namespace

StuckListener::StuckListener(std::uint16_t port) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the stuck listener");
  pid_ = ::fork();
  // The call never returns, so the child never reaches the rest of the constructor or any test
  // code.
  if (pid_ == 0) be_stuck_listener(port, fds[1]);
  ::close(fds[1]);
  std::uint16_t bound = 0;
  // The parent's write end is closed by now. If the child exits early, read meets end of file and
  // returns 0 instead of 2, so the constructor throws rather than waiting forever.
  const bool reported = pid_ > 0 && ::read(fds[0], &bound, sizeof bound) == static_cast<ssize_t>(sizeof bound);
  ::close(fds[0]);
  if (!reported) throw std::runtime_error("the stuck listener could not listen on port " + std::to_string(port));
  port_ = bound;
}

StuckListener::~StuckListener() {
  // For kill, 0 and -1 stand for groups of processes and not for one child.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int ignored = 0;
  ::waitpid(pid_, &ignored, 0);
}

// The kernel completes the handshake by itself, so a listener that never accepts still answers.
// Against a full queue the connect blocks.
bool port_answers(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const bool answered = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return answered;
}

// The condition is tested before the clock, so it is tried at least once even with a limit of
// zero. Time spent inside the condition is not cut short.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

namespace {

// The fields of /proc/<pid>/stat after the command name, which may itself hold blanks.
std::optional<std::vector<std::string>> stat_fields(const fs::path& stat_file) {
  std::ifstream in(stat_file);
  std::string text;
  if (!std::getline(in, text)) return std::nullopt;
  // Searches from the end because the name may hold a parenthesis too: "12 (a) b) S 1" yields "S"
  // and "1". Index 0 is thus the state and index 1 the parent.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(text.substr(close + 1));
  std::vector<std::string> fields;
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

}  // namespace

std::optional<char> process_state(int pid) {
  auto fields = stat_fields("/proc/" + std::to_string(pid) + "/stat");
  if (!fields || fields->empty() || (*fields)[0].empty()) return std::nullopt;
  return (*fields)[0][0];
}

// A zombie still has its stat file and state 'Z', so it does not count as gone until its parent
// has reaped it.
bool process_gone(int pid) { return !process_state(pid).has_value(); }

std::vector<int> zombie_children() {
  std::vector<int> zombies;
  const std::string self = std::to_string(::getpid());
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    // Only all-digit names are processes; others, such as "self" or "meminfo", are skipped.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process may end between the listing and this read; it then yields no fields and is passed
    // over.
    auto fields = stat_fields(entry.path() / "stat");
    // Field 3 of the file is the state, field 4 the parent.
    if (fields && fields->size() > 1 && (*fields)[0] == "Z" && (*fields)[1] == self) zombies.push_back(std::stoi(name));
  }
  return zombies;
}

}  // namespace tolvane_test
