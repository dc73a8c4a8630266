#include "process/ports.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <unistd.h>

#include <charconv>
#include <iostream>
#include <string>

#include <asio/redirect_error.hpp>
#include <asio/ip/tcp.hpp>

#include "process/run.hpp"
#include "utils/text.hpp"

namespace tol_vane_desktop_lib::utils {
namespace {

void kill_pid(std::uint32_t pid) {
  (void)process::run_capture({.program = "kill", .args = {"-9", std::to_string(pid)}, .working_dir = {}, .env = {}});
}

}  // namespace

Task<bool> check_port_listening(std::uint16_t port) {
  auto executor = co_await asio::this_coro::executor;
  asio::ip::tcp::socket socket(executor);
  const asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
  std::error_code error;
  socket.open(asio::ip::tcp::v4(), error);
  if (error) co_return false;
  // A SYN that meets a listener whose accept queue is full (a hung process that stopped taking
  // connections) is dropped, not refused, and the connect would wait through every retry: about
  // 2 min, long enough to hold up the whole start-up, after which the port looked free and was
  // never reclaimed. On loopback a closed port refuses at once and a listener with room accepts
  // at once, so one retry (about 3 s) settles it; still no answer means the port is held.
  using SynRetries = asio::detail::socket_option::integer<IPPROTO_TCP, TCP_SYNCNT>;
  socket.set_option(SynRetries(1), error);
  co_await socket.async_connect(endpoint, asio::redirect_error(asio::use_awaitable, error));
  std::error_code ignored;
  socket.close(ignored);
  co_return !error || error == asio::error::timed_out;
}

std::vector<std::uint32_t> parse_pid_lines(std::string_view output) {
  std::vector<std::uint32_t> pids;
  while (!output.empty()) {
    const auto end = output.find('\n');
    std::string_view line = trimmed(output.substr(0, end));
    output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
    if (!line.empty() && line.front() == '+') line.remove_prefix(1);
    std::uint32_t pid = 0;
    const auto [stop, error] = std::from_chars(line.data(), line.data() + line.size(), pid);
    if (line.empty() || error != std::errc() || stop != line.data() + line.size() || pid == 0) continue;
    pids.push_back(pid);
  }
  return pids;
}

void kill_process_by_port(std::uint16_t port) {
  const std::string port_text = std::to_string(port);
  auto listed = process::run_capture(
      {.program = "lsof",
       .args = {"-t", "-iTCP:" + port_text, "-sTCP:LISTEN"},
       .working_dir = {},
       .env = {}});
  if (!listed) return;
  const auto self = static_cast<std::uint32_t>(::getpid());
  for (std::uint32_t pid : parse_pid_lines(listed->out)) {
    if (pid == self) continue;
    std::cout << "[Cleanup] Killing process on port " << port << " (PID: " << pid << ")" << std::endl;
    kill_pid(pid);
  }
}

void kill_process_tree_by_pid(std::uint32_t pid) { kill_pid(pid); }

}  // namespace tol_vane_desktop_lib::utils
