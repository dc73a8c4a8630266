#pragma once
// A small HTTP/1.1 server on 127.0.0.1 with an ephemeral port, for the HTTP service's tests. Every
// answer closes its connection. Routes:
//   /plain            a short text with repeated, ISO-8859-1 and folded headers
//   /gzip             kGzippedHello, sent as "Content-Encoding: gzip"
//   /big              kBigBodySize bytes of big_body_byte(), with a Content-Length
//   /slow             an endless chunked body, a little every 20 ms
//   /flood            an endless body, as fast as the client takes it
//   /silent           reads the request and never answers
//   /stall            answers the head, then sends nothing more
//   /echo             answers the request as it arrived: head and body, byte for byte
//   /redirect/<code>?<location>  a <code> answer with that Location
//   /chain/<n>        302 to /chain/<n-1>; /chain/0 answers "end of chain"
//   /continue         an interim 100 answer, then 201 "ok"
//   /status/<code>    a status line without a reason phrase and an empty body
// The endless ones end only when the client closes the connection, which `wait_closed` observes.
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace tolvane_test {

inline constexpr std::size_t kBigBodySize = 20u << 20;
// "hello, gzip", compressed.
inline constexpr std::string_view kGzippedHello{
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xcb\x48\xcd\xc9\xc9\xd7\x51\x48\xaf\xca\x2c\x00\x00\x4a\x9b\xb1"
    "\x5c"
    "\x0b\x00\x00\x00",
    31};
char big_body_byte(std::size_t index);

class TestServer {
 public:
  TestServer();
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // "http://127.0.0.1:<port>" followed by `target`.
  std::string url(std::string_view target) const;

  // Wait until a request for `path` has been read, or until a connection that asked for it has
  // ended; false when `limit` runs out first.
  bool wait_requested(std::string_view path, std::chrono::milliseconds limit);
  bool wait_closed(std::string_view path, std::chrono::milliseconds limit);
  // Body bytes written so far on connections that asked for `path`.
  std::uint64_t bytes_sent(std::string_view path);
  // Requests read, on any path.
  int requests_seen();

  // The server's side of a connection; the routes report through it.
  struct Stats {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, int, std::less<>> requested;
    std::map<std::string, int, std::less<>> ended;
    std::map<std::string, std::uint64_t, std::less<>> sent;
  };

 private:
  bool wait_for(const std::map<std::string, int, std::less<>>& counts, std::string_view path,
                std::chrono::milliseconds limit);

  Stats stats_;  // outlives the connections, which end with the io_context
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  std::thread thread_;
};

// A port on 127.0.0.1 that nothing listens on.
unsigned short closed_port();

}  // namespace tolvane_test
