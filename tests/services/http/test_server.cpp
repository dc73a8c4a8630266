/*
 * Runs an HTTP server on a thread of its own and lets a test watch what its clients did. The
 * accept loop spawns one session coroutine per connection; a session reads one request, picks a
 * route from a table and awaits it with a Connection that borrows the session's socket, request
 * and counters. All sessions share the one thread that runs the io_context, so the mutex in Stats
 * is there for the test's threads, which read the same counters. Whether a route returns or
 * throws, the session then counts the connection as ended.
 */
#include "test_server.hpp"

#include <algorithm>
#include <array>
#include <asio/buffer.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/read.hpp>
#include <asio/read_until.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace tolvane_test {
namespace {

using asio::awaitable;
using asio::use_awaitable;
using asio::ip::tcp;

struct Request {
  std::string method;
  std::string path;
  std::string query;
  std::string raw;  // head and body as they arrived
};

struct Connection {
  tcp::socket& socket;
  const Request& request;
  TestServer::Stats& stats;

  awaitable<void> write(std::string_view bytes) {
    co_await asio::async_write(socket, asio::buffer(bytes.data(), bytes.size()), use_awaitable);
  }
  awaitable<void> write_body(std::string_view bytes) {
    co_await write(bytes);
    // Counted only once the whole write has succeeded; a failed write throws first and adds
    // nothing. Locking after the co_await means the mutex is not held while the coroutine is
    // suspended.
    std::lock_guard lock(stats.mutex);
    stats.sent[request.path] += bytes.size();
  }
  // A whole answer with a Content-Length; HEAD gets the head alone.
  awaitable<void> answer(std::string status_line, std::string headers, std::string_view body) {
    co_await write(status_line + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
                   "\r\nConnection: close\r\n\r\n");
    if (request.method != "HEAD") co_await write_body(body);
  }
  // Returns only when the client closes the connection.
  awaitable<void> wait_for_client_close() {
    std::array<char, 256> scratch{};
    // End of stream makes the read throw, and that exception leaves the loop and the route, up to
    // the catch in session.
    for (;;) co_await socket.async_read_some(asio::buffer(scratch), use_awaitable);
  }
  awaitable<void> pause(std::chrono::milliseconds time) {
    asio::steady_timer timer(socket.get_executor(), time);
    co_await timer.async_wait(use_awaitable);
  }
};

std::size_t content_length(std::string_view head) {
  std::string lower(head);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return static_cast<char>(std::tolower(c)); });
  // Starting at the line break keeps a name like x-content-length from matching. The pattern is 17
  // characters long; stoul skips the space after it and stops at the next line break.
  const auto at = lower.find("\r\ncontent-length:");
  return at == std::string::npos ? 0 : std::stoul(lower.substr(at + 17));
}

awaitable<void> plain(Connection& c) {
  co_await c.answer("HTTP/1.1 200 OK",
                    "Content-Type: text/plain; charset=utf-8\r\nX-Two: a\r\nX-Two: b\r\nX-Latin: caf\xe9\r\n"
                    "X-Folded: one\r\n two\r\n",
                    "hello, 小红书");
}

awaitable<void> gzipped(Connection& c) {
  co_await c.answer("HTTP/1.1 200 OK", "Content-Encoding: gzip\r\n", kGzippedHello);
}

awaitable<void> big(Connection& c) {
  co_await c.write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kBigBodySize) +
                   "\r\nConnection: close\r\n\r\n");
  std::string block(64 * 1024, '\0');
  // 20 MiB is exactly 320 blocks of 64 KiB, so whole blocks add up to the announced length. A new
  // size must stay a multiple of the block.
  for (std::size_t start = 0; start < kBigBodySize; start += block.size()) {
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = big_body_byte(start + i);
    co_await c.write_body(block);
  }
}

awaitable<void> slow(Connection& c) {
  co_await c.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
  for (;;) {
    // "tick\n" is 5 bytes, but the framing is counted too, so bytes_sent grows by 10 per chunk.
    co_await c.write_body("5\r\ntick\n\r\n");
    co_await c.pause(std::chrono::milliseconds(20));
  }
}

awaitable<void> flood(Connection& c) {
  co_await c.write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
  const std::string block(64 * 1024, 'f');
  // With neither a length nor chunks, the body has no end but the close. Each write waits for the
  // socket to take the block, so a client that stops reading soon stops bytes_sent as well.
  for (;;) co_await c.write_body(block);
}

awaitable<void> silent(Connection& c) { co_await c.wait_for_client_close(); }

awaitable<void> stall(Connection& c) {
  co_await c.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
  co_await c.wait_for_client_close();
}

awaitable<void> echo(Connection& c) {
  co_await c.answer("HTTP/1.1 200 OK", "Content-Type: application/octet-stream\r\n", c.request.raw);
}

awaitable<void> redirect(Connection& c) {
  // /redirect/307?/plain?x=1 gives the code 307 and the location /plain?x=1, because read_request
  // splits the target at its first question mark only.
  const std::string code = c.request.path.substr(std::string_view("/redirect/").size());
  co_await c.answer("HTTP/1.1 " + code + " Moved", "Location: " + c.request.query + "\r\n", "");
}

awaitable<void> chain(Connection& c) {
  const int left = std::stoi(c.request.path.substr(std::string_view("/chain/").size()));
  if (left == 0) {
    co_await c.answer("HTTP/1.1 200 OK", "", "end of chain");
  } else {
    co_await c.answer("HTTP/1.1 302 Found", "Location: /chain/" + std::to_string(left - 1) + "\r\n", "");
  }
}

awaitable<void> interim(Connection& c) {
  co_await c.write("HTTP/1.1 100 Continue\r\n\r\n");
  co_await c.answer("HTTP/1.1 201 Created", "", "ok");
}

awaitable<void> status(Connection& c) {
  co_await c.answer("HTTP/1.1 " + c.request.path.substr(std::string_view("/status/").size()), "", "");
}

awaitable<void> not_found(Connection& c) { co_await c.answer("HTTP/1.1 404 Not Found", "", "no such route"); }

using Route = awaitable<void> (*)(Connection&);

// An entry ending in "/" takes every path below it.
constexpr std::array<std::pair<std::string_view, Route>, 12> kRoutes{{
    {"/plain", plain},
    {"/gzip", gzipped},
    {"/big", big},
    {"/slow", slow},
    {"/flood", flood},
    {"/silent", silent},
    {"/stall", stall},
    {"/echo", echo},
    {"/redirect/", redirect},
    {"/chain/", chain},
    {"/continue", interim},
    {"/status/", status},
}};

Route route_for(std::string_view path) {
  for (const auto& [prefix, route] : kRoutes) {
    // An entry ending in a slash needs something after it: /chain/3 matches, /chain/ does not. The
    // others must match whole, so /plain/x is not found.
    if (prefix.ends_with('/') ? path.starts_with(prefix) && path.size() > prefix.size() : path == prefix)
      return route;
  }
  return not_found;
}

awaitable<Request> read_request(tcp::socket& socket) {
  std::string data;
  const std::size_t head_size =
      co_await asio::async_read_until(socket, asio::dynamic_buffer(data), "\r\n\r\n", use_awaitable);
  // The first read may go past the head. With a head of 80 bytes, a content length of 10 and 84
  // bytes in data, total is 90 and 6 more are read.
  const std::size_t total = head_size + content_length(std::string_view(data).substr(0, head_size));
  if (data.size() < total) {
    co_await asio::async_read(socket, asio::dynamic_buffer(data), asio::transfer_exactly(total - data.size()),
                              use_awaitable);
  }
  Request request;
  request.raw = data.substr(0, total);
  const std::string_view line = std::string_view(request.raw).substr(0, request.raw.find("\r\n"));
  const auto first_space = line.find(' ');
  const auto second_space = line.find(' ', first_space + 1);
  request.method = std::string(line.substr(0, first_space));
  const std::string_view target = line.substr(first_space + 1, second_space - first_space - 1);
  const auto question = target.find('?');
  request.path = std::string(target.substr(0, question));
  if (question != std::string_view::npos) request.query = std::string(target.substr(question + 1));
  co_return request;
}

awaitable<void> session(tcp::socket socket, TestServer::Stats& stats) {
  // Declared outside the try so that the final count still has the path after an exception; it
  // stays empty when no request could be read.
  std::string path;
  try {
    const Request request = co_await read_request(socket);
    path = request.path;
    {
      // The scope frees the mutex before the route runs, as write_body locks it again on this same
      // thread.
      std::lock_guard lock(stats.mutex);
      ++stats.requested[path];
      stats.changed.notify_all();
    }
    Connection connection{socket, request, stats};
    co_await route_for(request.path)(connection);
  } catch (const std::exception&) {
    // The client went away; for the endless routes that is the only way out.
  }
  std::lock_guard lock(stats.mutex);
  ++stats.ended[path];
  stats.changed.notify_all();
}

awaitable<void> accept_loop(tcp::acceptor& acceptor, TestServer::Stats& stats) {
  for (;;) {
    tcp::socket socket = co_await acceptor.async_accept(use_awaitable);
    asio::co_spawn(acceptor.get_executor(), session(std::move(socket), stats), asio::detached);
  }
}

}  // namespace

// The byte depends on its offset alone, so any piece of the body can be checked. Offset 0 gives 0
// and offset 65536 gives 32, so one block of /big differs from the next.
char big_body_byte(std::size_t index) { return static_cast<char>((index * 2654435761u) >> 11); }

TestServer::TestServer() : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
  // Queued before the thread starts, because run() returns at once when it has no work. The
  // acceptor is already listening, so clients may connect as soon as the constructor returns.
  asio::co_spawn(io_, accept_loop(acceptor_, stats_), asio::detached);
  thread_ = std::thread([this] { io_.run(); });
}

TestServer::~TestServer() {
  // Stopping does not wait for endless routes. The join has to come before the members are
  // destroyed, since running handlers use them.
  io_.stop();
  thread_.join();
}

std::string TestServer::url(std::string_view target) const {
  return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + std::string(target);
}

bool TestServer::wait_for(const std::map<std::string, int, std::less<>>& counts, std::string_view path,
                          std::chrono::milliseconds limit) {
  std::unique_lock lock(stats_.mutex);
  // The condition is tested before the first wait, so an earlier event returns true at once.
  // Counts never go down, so a second wait on the same path does not wait for a second request.
  return stats_.changed.wait_for(lock, limit, [&] {
    const auto found = counts.find(path);
    return found != counts.end() && found->second > 0;
  });
}

bool TestServer::wait_requested(std::string_view path, std::chrono::milliseconds limit) {
  return wait_for(stats_.requested, path, limit);
}

bool TestServer::wait_closed(std::string_view path, std::chrono::milliseconds limit) {
  return wait_for(stats_.ended, path, limit);
}

std::uint64_t TestServer::bytes_sent(std::string_view path) {
  std::lock_guard lock(stats_.mutex);
  const auto found = stats_.sent.find(path);
  return found == stats_.sent.end() ? 0 : found->second;
}

int TestServer::requests_seen() {
  std::lock_guard lock(stats_.mutex);
  int total = 0;
  for (const auto& [path, count] : stats_.requested) total += count;
  return total;
}

unsigned short closed_port() {
  asio::io_context io;
  // Binding to port 0 makes the system pick a free port, and the acceptor stops listening when it
  // is destroyed on return. The port is known to be free only at that moment.
  tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  return acceptor.local_endpoint().port();
}

}  // namespace tolvane_test
