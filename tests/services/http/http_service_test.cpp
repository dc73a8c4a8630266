/*
 * Drives the HTTP service through its commands against a local test server. A request is made in
 * steps: fetch checks the arguments and gives an id, fetch_send answers with the response head,
 * and fetch_read_body is repeated until it reports done, or fetch_cancel ends the request early.
 * The fixture wraps these steps, from a call left pending to a body read to its end. Tables check
 * responses, outgoing requests and error texts; separate tests hold calls open to check streaming,
 * back pressure and cancellation.
 */
#include "services/http/http_service.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "hang_limit.hpp"
#include "test_server.hpp"
#include "utils/base64.hpp"
#include "utils/text.hpp"

namespace tol_vane_desktop_lib::services::http {
namespace {

using namespace std::chrono_literals;
using tolvane_test::TestServer;

// Errors are plain strings and heads are objects. Dumping anything else lets a failure message
// show an unexpected answer instead of throwing.
std::string text_of(const Answer& answer) {
  return answer.value.is_string() ? answer.value.get<std::string>() : answer.value.dump();
}

// One call's answer. Waiting has a limit, so a call that never settles fails its test instead of hanging it.
class PendingAnswer {
 public:
  explicit PendingAnswer(std::future<Answer> future) : future_(std::move(future)) {}
  // A wait of zero only polls, so a test can check that a call is still open without blocking.
  bool ready() const { return future_.wait_for(0s) == std::future_status::ready; }
  // get empties the future, so an answer can be fetched once per object.
  Answer wait() {
    if (future_.wait_for(tolvane_test::kHangLimit) != std::future_status::ready)
      return {false, Json("test: no answer within the hang limit")};
    return future_.get();
  }

 private:
  std::future<Answer> future_;
};

// `extra` is merged into the inner config and replaces keys of the same name, so a case can
// override the empty headers and null data or add a key such as maxRedirections.
Json request(std::string method, std::string url, Json extra = Json::object()) {
  Json config{
      {"method", std::move(method)}, {"url", std::move(url)}, {"headers", Json::array()}, {"data", nullptr}};
  config.update(extra);
  return Json{{"clientConfig", std::move(config)}};
}

// [[name, value], ...], as the page sends headers.
Json header_list(std::initializer_list<std::pair<std::string, std::string>> headers) {
  // A list of pairs instead of an object keeps repeated names and their order, which the case with
  // two X-B headers relies on.
  Json list = Json::array();
  for (const auto& [name, value] : headers) list.push_back(Json::array({name, value}));
  return list;
}

Json rid_args(std::uint64_t rid) { return Json{{"rid", rid}}; }

std::string decoded(const Json& piece) {
  const auto bytes = utils::base64_decode(piece.at("data").get<std::string>());
  // Data that does not decode becomes a marker text, so the comparison fails with something
  // readable.
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<not Base64>";
}

// The hash so far goes in and the new one comes out, so hashing "ab" and then "c" equals hashing
// "abc", and the cuts between pieces do not matter. The cast keeps bytes from 0x80 up from being
// sign-extended into the high bits; the unsigned product simply wraps.
std::uint64_t fnv1a(std::uint64_t hash, std::string_view bytes) {
  for (char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
  return hash;
}
constexpr std::uint64_t kFnvStart = 14695981039346656037u;

class HttpServiceTest : public ::testing::Test {
 protected:
  // Returns without waiting, so a test can act while the call is open. The promise is shared with
  // the Resolver and stays valid even if the PendingAnswer is dropped first.
  PendingAnswer start(std::string command, Json args) {
    auto promise = std::make_shared<std::promise<Answer>>();
    PendingAnswer pending(promise->get_future());
    service_->call({std::move(command), std::move(args),
                    Resolver([promise](Answer a) { promise->set_value(std::move(a)); })});
    return pending;
  }
  Answer call(std::string command, Json args) { return start(std::move(command), std::move(args)).wait(); }

  // fetch and fetch_send: the answer of fetch's refusal or of fetch_send.
  Answer open(Json args, std::uint64_t* rid_out = nullptr) {
    const Answer fetched = call("fetch", std::move(args));
    if (!fetched.ok) return fetched;
    const auto rid = fetched.value.get<std::uint64_t>();
    // Stored before fetch_send, so the caller has the id even when sending fails. A refused fetch
    // leaves it untouched.
    if (rid_out != nullptr) *rid_out = rid;
    return call("fetch_send", rid_args(rid));
  }

  // Reads to the end; `digest` sees every piece, so a large body need not be held here.
  std::size_t read_to_end(std::uint64_t rid, const std::function<void(std::string_view)>& digest,
                          int* pieces = nullptr) {
    std::size_t total = 0;
    // `count` covers the pieces with data; the closing answer, which has done set and empty data,
    // is not included. If a read fails, the test is marked failed and `pieces` stays unset.
    for (int count = 0;; ++count) {
      const Answer piece = call("fetch_read_body", rid_args(rid));
      if (!piece.ok) {
        ADD_FAILURE() << "reading the body failed: " << text_of(piece);
        return total;
      }
      if (piece.value.at("done").get<bool>()) {
        EXPECT_EQ(piece.value.at("data"), "");
        if (pieces != nullptr) *pieces = count;
        return total;
      }
      const std::string bytes = decoded(piece.value);
      total += bytes.size();
      digest(bytes);
    }
  }
  std::string read_all(std::uint64_t rid) {
    std::string body;
    read_to_end(rid, [&](std::string_view bytes) { body += bytes; });
    return body;
  }

  TestServer server_;  // declared first: the service is gone before the server stops
  // Held by pointer so that a test can destroy the service while calls are still open.
  std::unique_ptr<HttpService> service_ = std::make_unique<HttpService>();
};

// Each case runs a whole request: fetch, head, body to the end, and one read too many.
TEST_F(HttpServiceTest, AnswersTheFinalResponseOfEachFetch) {
  struct Case {
    std::string name;
    Json args;
    long status;
    std::string status_text;
    // The address of the response that was answered: the target after a followed redirect, or the
    // redirect's own address when it is not followed, as with 304 or maxRedirections 0.
    std::string final_url;
    std::string body;
  };
  const std::string plain = server_.url("/plain");
  // /chain/10 needs ten redirects to arrive at /chain/0, which is exactly the limit;
  // SendRejectsWithTheTransfersError uses /chain/11 for the first one over it.
  const std::vector<Case> cases = {
      {"plain GET", request("GET", plain), 200, "OK", plain, "hello, 小红书"},
      {"HEAD has no body", request("HEAD", plain), 200, "OK", plain, ""},
      {"a relative redirect", request("GET", server_.url("/redirect/302?/plain")), 200, "OK", plain,
       "hello, 小红书"},
      {"an absolute redirect", request("GET", server_.url("/redirect/308?" + plain)), 200, "OK", plain,
       "hello, 小红书"},
      {"ten redirects, the most allowed", request("GET", server_.url("/chain/10")), 200, "OK",
       server_.url("/chain/0"), "end of chain"},
      {"maxRedirections 0 answers the redirect itself",
       request("GET", server_.url("/redirect/302?/plain"), {{"maxRedirections", 0}}), 302, "Moved",
       server_.url("/redirect/302?/plain"), ""},
      {"304 is no redirect", request("GET", server_.url("/redirect/304?/plain")), 304, "Moved",
       server_.url("/redirect/304?/plain"), ""},
      {"an interim 100 answer is passed over", request("GET", server_.url("/continue")), 201, "Created",
       server_.url("/continue"), "ok"},
      {"a status line without a phrase gets the standard one", request("GET", server_.url("/status/404")),
       404, "Not Found", server_.url("/status/404"), ""},
      {"an error status is an answer", request("GET", server_.url("/nowhere")), 404, "Not Found",
       server_.url("/nowhere"), "no such route"},
      {"gzip is decoded", request("GET", server_.url("/gzip")), 200, "OK", server_.url("/gzip"),
       "hello, gzip"},
      {"unless the page asks for encodings itself",
       request("GET", server_.url("/gzip"), {{"headers", header_list({{"Accept-Encoding", "gzip"}})}}), 200,
       "OK", server_.url("/gzip"), std::string(tolvane_test::kGzippedHello)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint64_t rid = 0;
    const Answer head = open(c.args, &rid);
    ASSERT_TRUE(head.ok) << text_of(head);
    EXPECT_EQ(head.value.at("status"), c.status);
    EXPECT_EQ(head.value.at("statusText"), c.status_text);
    EXPECT_EQ(head.value.at("url"), c.final_url);
    // The id stays the one fetch gave, also when redirects lay in between.
    EXPECT_EQ(head.value.at("rid"), rid);
    EXPECT_EQ(read_all(rid), c.body);
    // Read to its end, the request is forgotten.
    EXPECT_EQ(text_of(call("fetch_read_body", rid_args(rid))), "unknown request id " + std::to_string(rid));
  }
}

TEST_F(HttpServiceTest, HeadKeepsTheServersHeadersAsABrowserShowsThem) {
  const Answer head = open(request("GET", server_.url("/plain")));
  ASSERT_TRUE(head.ok) << text_of(head);
  std::vector<Json> custom;
  for (const Json& header : head.value.at("headers")) {
    // Picks out the X- headers in the order received, so the other headers of the response cannot
    // disturb the exact comparison.
    if (header[0].get<std::string>().starts_with("X-")) custom.push_back(header);
  }
  // Repeated names stay apart and in order; ISO-8859-1 bytes become their characters; a folded line joins.
  EXPECT_EQ(Json(custom),
            Json::parse(R"([["X-Two","a"],["X-Two","b"],["X-Latin","café"],["X-Folded","one two"]])"));
}

// /echo sends back the request as it arrived, so the response body is a request line, headers, a
// blank line and the request's own body. For the redirect cases this is the request made after the
// redirect.
TEST_F(HttpServiceTest, SendsTheRequestAsABrowserWould) {
  struct Case {
    std::string name;
    Json args;
    std::string request_line;
    std::vector<std::string> ordered;  // header lines that arrive in this order
    std::vector<std::string> present;  // beginnings of header lines that arrive, in any order
    std::vector<std::string> absent;   // header names, lower case, that do not
    std::string body;
  };
  // Holds each of the 256 byte values, NUL included, and then a blank line of its own, so a body
  // handled as text or cut at a blank line would not come back whole.
  std::string binary;
  for (int i = 0; i < 256; ++i) binary.push_back(static_cast<char>(i));
  binary += "\r\n\r\nafter a blank line";
  const Json body_headers =
      header_list({{"Content-Type", "text/plain"}, {"Authorization", "Bearer t"}, {"X-A", "1"}});
  // A missing body becomes null and not empty Base64 text, so the service can tell the two apart.
  auto post = [&](std::string method, std::string target, Json headers, std::optional<std::string> body) {
    return request(
        std::move(method), server_.url(target),
        {{"headers", std::move(headers)}, {"data", body ? Json(utils::base64_encode(*body)) : Json()}});
  };
  const std::string other_origin =
      "http://localhost:" + server_.url("").substr(std::string("http://127.0.0.1:").size());
  // The Host header for the server's real address, expected even where a case tries to set
  // "elsewhere.example".
  const std::string host = "Host: " + server_.url("").substr(std::string("http://").size());

  const std::vector<Case> cases = {
      {"a binary body and repeated headers, in order",
       post("POST", "/echo", header_list({{"X-B", "2"}, {"X-A", "1"}, {"X-B", "3"}, {"X-Empty", ""}}),
            binary),
       "POST /echo HTTP/1.1",
       {"X-B: 2", "X-A: 1", "X-B: 3", "X-Empty:"},
       {"Content-Length: " + std::to_string(binary.size())},
       {"expect", "content-type"},
       binary},
      {"POST without a body",
       post("POST", "/echo", Json::array(), std::nullopt),
       "POST /echo HTTP/1.1",
       {},
       {"Content-Length: 0"},
       {"content-type"},
       ""},
      {"the transport's own headers stay curl's",
       post("PUT", "/echo",
            header_list(
                {{"Content-Length", "999"}, {"Host", "elsewhere.example"}, {"Transfer-Encoding", "chunked"}}),
            "abc"),
       "PUT /echo HTTP/1.1",
       {},
       {"Content-Length: 3", host},
       {"transfer-encoding"},
       "abc"},
      {"303 turns POST into GET without the body",
       post("POST", "/redirect/303?/echo", body_headers, "hello"),
       "GET /echo HTTP/1.1",
       {},
       {"X-A: 1", "Authorization: Bearer t"},
       {"content-type", "content-length"},
       ""},
      {"302 too",
       post("POST", "/redirect/302?/echo", body_headers, "hello"),
       "GET /echo HTTP/1.1",
       {},
       {"X-A: 1"},
       {"content-type", "content-length"},
       ""},
      {"303 turns PUT into GET",
       post("PUT", "/redirect/303?/echo", body_headers, "hello"),
       "GET /echo HTTP/1.1",
       {},
       {"X-A: 1"},
       {"content-type"},
       ""},
      {"301 keeps a PUT",
       post("PUT", "/redirect/301?/echo", body_headers, "hello"),
       "PUT /echo HTTP/1.1",
       {},
       {"Content-Type: text/plain", "Content-Length: 5"},
       {},
       "hello"},
      {"307 keeps POST and its body",
       post("POST", "/redirect/307?/echo", body_headers, "hello"),
       "POST /echo HTTP/1.1",
       {},
       {"Content-Type: text/plain", "Authorization: Bearer t"},
       {},
       "hello"},
      {"credentials stay behind on another origin",
       post("GET", "/redirect/302?" + other_origin + "/echo", body_headers, std::nullopt),
       "GET /echo HTTP/1.1",
       {},
       {"X-A: 1"},
       {"authorization"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint64_t rid = 0;
    const Answer head = open(c.args, &rid);
    ASSERT_TRUE(head.ok) << text_of(head);
    const std::string echoed = read_all(rid);
    // The first blank line ends the head. The binary body contains one too, but it comes later and
    // stays part of the body.
    const auto head_end = echoed.find("\r\n\r\n");
    ASSERT_NE(head_end, std::string::npos) << echoed;
    EXPECT_EQ(echoed.substr(head_end + 4), c.body);

    std::vector<std::string> lines;
    // Cuts the head into lines. The last line ends where the blank line begins, so `at` then moves
    // past head_end and the loop stops.
    for (std::size_t at = 0; at < head_end;) {
      const auto end = echoed.find("\r\n", at);
      lines.push_back(echoed.substr(at, end - at));
      at = end + 2;
    }
    EXPECT_EQ(lines.front(), c.request_line);
    // Each search begins at the previous match, so the listed lines have to come in this order,
    // with others allowed in between. After a miss it stays at the end, and later lines are
    // reported too.
    auto next = lines.begin();
    for (const std::string& line : c.ordered) {
      next = std::find(next, lines.end(), line);
      EXPECT_NE(next, lines.end()) << "missing or out of order: " << line << "\n"
                                   << echoed.substr(0, head_end);
    }
    for (const std::string& start : c.present) {
      EXPECT_TRUE(
          std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); }))
          << "missing: " << start << "\n"
          << echoed.substr(0, head_end);
    }
    // Header names ignore case, so lines are compared in lower case. The added colon keeps a name
    // from matching a longer one that starts the same way.
    for (const std::string& name : c.absent) {
      EXPECT_FALSE(
          std::any_of(lines.begin(), lines.end(),
                      [&](const std::string& l) { return utils::ascii_lower(l).starts_with(name + ":"); }))
          << "unexpected: " << name << "\n"
          << echoed.substr(0, head_end);
    }
  }
}

TEST_F(HttpServiceTest, StreamsALargeBodyInPieces) {
  std::uint64_t rid = 0;
  const Answer head = open(request("GET", server_.url("/big")), &rid);
  ASSERT_TRUE(head.ok) << text_of(head);
  std::uint64_t hash = kFnvStart;
  int pieces = 0;
  // Only the running hash and the size are kept, never the whole body.
  const std::size_t size = read_to_end(
      rid, [&](std::string_view bytes) { hash = fnv1a(hash, bytes); }, &pieces);

  std::uint64_t expected = kFnvStart;
  // The expected hash is built in blocks of 65536 bytes. The loop hashes whole blocks, so
  // kBigBodySize has to be a multiple of that for the two hashes to agree.
  std::string block(1 << 16, '\0');
  for (std::size_t start = 0; start < tolvane_test::kBigBodySize; start += block.size()) {
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = tolvane_test::big_body_byte(start + i);
    expected = fnv1a(expected, block);
  }
  EXPECT_EQ(size, tolvane_test::kBigBodySize);
  EXPECT_EQ(hash, expected);
  // More than one piece shows that the body was streamed and not handed over in a single answer.
  EXPECT_GT(pieces, 1);
}

// An endless body the page does not read: the server must come to a stop instead of the service
// buffering without end, and must go on once the page reads.
TEST_F(HttpServiceTest, HoldsTheServerBackWhileThePageDoesNotRead) {
  std::uint64_t rid = 0;
  const Answer head = open(request("GET", server_.url("/flood")), &rid);
  ASSERT_TRUE(head.ok) << text_of(head);

  std::optional<std::uint64_t> stopped_at;
  std::uint64_t last = 0;
  int still = 0;
  // Samples the server's counter every 100 ms. Five samples in a row without growth, about half a
  // second, count as stopped, and any growth starts the count again. If that never happens within
  // 15 seconds, `stopped_at` stays empty and the test fails.
  for (auto deadline = std::chrono::steady_clock::now() + 15s; std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(100ms);
    const std::uint64_t sent = server_.bytes_sent("/flood");
    still = sent == last ? still + 1 : 0;
    last = sent;
    if (still == 5) {
      stopped_at = sent;
      break;
    }
  }
  ASSERT_TRUE(stopped_at) << "the server never had to wait; it sent " << last << " bytes";
  // The service's own limit plus what the kernel's socket buffers hold on the way.
  EXPECT_LT(*stopped_at, 64u << 20);

  std::uint64_t read = 0;
  // Reads until more has arrived than the server had sent when it stopped. The surplus can only
  // come from a transfer that went on. The limit of 200 reads ends the loop if it does not.
  for (int i = 0; i < 200 && read <= *stopped_at; ++i) {
    const Answer piece = call("fetch_read_body", rid_args(rid));
    ASSERT_TRUE(piece.ok) << text_of(piece);
    read += decoded(piece.value).size();
  }
  EXPECT_GT(read, *stopped_at) << "reading did not let the transfer go on";
  // The body has no end, so the request can only be finished by cancelling it.
  EXPECT_TRUE(call("fetch_cancel", rid_args(rid)).ok);
  EXPECT_TRUE(server_.wait_closed("/flood", tolvane_test::kHangLimit));
}

TEST_F(HttpServiceTest, CancelStopsTheTransferAndAnswersWhatWaits) {
  // Which call is still unanswered when the cancel comes: fetch_send, fetch_read_body or neither.
  enum class Waiting { send, read, nothing };
  struct Case {
    std::string path;
    Waiting waiting;
    // How many pieces to read after the head, so that the cancel hits a transfer already under
    // way.
    int pieces_first;
    std::string method = "GET";
    std::size_t body_bytes = 0;
  };
  const std::vector<Case> cases = {
      {"/silent", Waiting::send, 0},   // no head ever comes
      {"/stall", Waiting::read, 0},    // a head, then no body
      {"/slow", Waiting::nothing, 3},  // an endless body, being read
      // A posted body large enough for curl to ask "Expect: 100-continue" first.
      {"/silent", Waiting::send, 0, "POST", 40000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Json extra = Json::object();
    // Set only for the case with a body, since a GET carrying data would be refused by fetch.
    if (c.body_bytes > 0) extra["data"] = utils::base64_encode(std::string(c.body_bytes, 'x'));
    const Answer fetched = call("fetch", request(c.method, server_.url(c.path), extra));
    ASSERT_TRUE(fetched.ok) << text_of(fetched);
    const auto rid = fetched.value.get<std::uint64_t>();
    PendingAnswer send = start("fetch_send", rid_args(rid));
    std::optional<PendingAnswer> waiting;
    if (c.waiting == Waiting::send) {
      // Without a head there is nothing to wait for yet, so the open fetch_send itself becomes the
      // call that the cancel has to answer.
      waiting.emplace(std::move(send));
    } else {
      const Answer head = send.wait();
      ASSERT_TRUE(head.ok) << text_of(head);
      for (int i = 0; i < c.pieces_first; ++i) {
        const Answer piece = call("fetch_read_body", rid_args(rid));
        ASSERT_TRUE(piece.ok) << text_of(piece);
        EXPECT_FALSE(piece.value.at("done").get<bool>());
      }
      if (c.waiting == Waiting::read) waiting.emplace(start("fetch_read_body", rid_args(rid)));
    }
    // Makes sure the request has reached the server; a cancel before that could pass without
    // stopping any transfer.
    ASSERT_TRUE(server_.wait_requested(c.path, tolvane_test::kHangLimit));
    if (waiting) {
      // Shows that the call is really open, so the answer checked below comes from the cancel.
      EXPECT_FALSE(waiting->ready());
    }

    const Answer cancelled = call("fetch_cancel", rid_args(rid));
    EXPECT_TRUE(cancelled.ok) << text_of(cancelled);
    EXPECT_EQ(cancelled.value, nullptr);
    if (waiting) {
      const Answer answer = waiting->wait();
      EXPECT_FALSE(answer.ok);
      EXPECT_EQ(text_of(answer), "request cancelled");
    }
    // Watched from the server's side, because an answer to the page alone would not prove that the
    // connection was given up.
    EXPECT_TRUE(server_.wait_closed(c.path, tolvane_test::kHangLimit)) << "the connection stayed open";
    EXPECT_EQ(text_of(call("fetch_read_body", rid_args(rid))), "unknown request id " + std::to_string(rid));
  }
}

TEST_F(HttpServiceTest, DestroyingTheServiceCancelsEveryRequest) {
  std::uint64_t stalled = 0;
  ASSERT_TRUE(open(request("GET", server_.url("/stall")), &stalled).ok);
  // One request is left waiting for body data and another, below, for its head, so destruction
  // meets both kinds of open call.
  PendingAnswer read = start("fetch_read_body", rid_args(stalled));
  const Answer fetched = call("fetch", request("GET", server_.url("/silent")));
  ASSERT_TRUE(fetched.ok);
  PendingAnswer send = start("fetch_send", rid_args(fetched.value.get<std::uint64_t>()));
  ASSERT_TRUE(server_.wait_requested("/silent", tolvane_test::kHangLimit));

  // The destructor has to answer both calls. The pending answers own their futures and the
  // promises are shared, so they can still be read once the service is gone.
  service_.reset();
  for (PendingAnswer* waiting : {&read, &send}) {
    const Answer answer = waiting->wait();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(text_of(answer), "request cancelled");
  }
  EXPECT_TRUE(server_.wait_closed("/stall", tolvane_test::kHangLimit));
  EXPECT_TRUE(server_.wait_closed("/silent", tolvane_test::kHangLimit));
}

// The page that made the requests is gone (a reload, a navigation): none of them can be read any
// more, whatever stage it is at, so each ends and lets go of its connection; the service goes on.
TEST_F(HttpServiceTest, CancelAllEndsEveryEarlierRequestAndKeepsServing) {
  std::uint64_t waiting = 0;
  ASSERT_TRUE(open(request("GET", server_.url("/stall")), &waiting).ok);
  PendingAnswer read = start("fetch_read_body", rid_args(waiting));
  std::uint64_t unread = 0;  // paused once the service holds as much as it may
  ASSERT_TRUE(open(request("GET", server_.url("/flood")), &unread).ok);
  // Fetched but never sent, so at this stage there is an id but no fetch_send yet.
  const Answer unsent = call("fetch", request("GET", server_.url("/echo")));
  ASSERT_TRUE(unsent.ok) << text_of(unsent);

  service_->cancel_all();
  const Answer answer = read.wait();
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(text_of(answer), "request cancelled");
  EXPECT_TRUE(server_.wait_closed("/stall", tolvane_test::kHangLimit));
  EXPECT_TRUE(server_.wait_closed("/flood", tolvane_test::kHangLimit)) << "the unread body keeps its connection";
  // The ids of all three stages must be gone, including the one that was never sent.
  for (const std::uint64_t rid : {waiting, unread, unsent.value.get<std::uint64_t>()}) {
    EXPECT_EQ(text_of(call("fetch_send", rid_args(rid))), "unknown request id " + std::to_string(rid));
  }

  // A new request runs from fetch to the end of its body, which shows that cancel_all does not
  // shut the service down.
  std::uint64_t later = 0;
  const Answer head = open(request("GET", server_.url("/plain")), &later);
  ASSERT_TRUE(head.ok) << text_of(head);
  EXPECT_FALSE(read_all(later).empty());
}

TEST_F(HttpServiceTest, RefusesBadCallsBeforeAnyNetworkWork) {
  struct Case {
    std::string command;
    Json args;
    std::string error;
  };
  const std::string echo = server_.url("/echo");
  // Each refusal is compared in full. The value with a NUL is built with its length of 2, because
  // a bare literal would end at the NUL and pass as plain "1".
  const std::vector<Case> cases = {
      {"fetch", request("GET", "file:///etc/hosts"),
       "url not allowed on the configured scope: file:///etc/hosts"},
      {"fetch", request("GET", "ftp://127.0.0.1/x"),
       "url not allowed on the configured scope: ftp://127.0.0.1/x"},
      {"fetch", request("GET", echo, {{"headers", header_list({{"X-A", "1\r\nX-Injected: 2"}})}}),
       "invalid header value for X-A"},
      {"fetch", request("GET", echo, {{"headers", header_list({{"X-A", std::string("1\0", 2)}})}}),
       "invalid header value for X-A"},
      {"fetch", request("GET", echo, {{"headers", header_list({{"X-A\nX-B", "1"}})}}),
       "invalid header name: X-A\nX-B"},
      {"fetch", request("GET", echo, {{"headers", Json::parse(R"([["X-A"]])")}}),
       "headers must be a list of [name, value] pairs"},
      {"fetch", request("GE T", echo), "invalid method: GE T"},
      {"fetch", request("connect", echo), "method not allowed: connect"},
      {"fetch", request("POST", echo, {{"data", "not base64!"}}), "data must be Base64 text or null"},
      {"fetch", request("GET", echo, {{"data", "aGk="}}), "a GET or HEAD request cannot have a body"},
      {"fetch", request("GET", echo, {{"maxRedirections", -1}}),
       "maxRedirections must be a whole number, 0 or more"},
      {"fetch", request("GET", echo, {{"connectTimeout", 0}}),
       "connectTimeout must be a positive number of milliseconds"},
      {"fetch", Json{{"url", echo}}, "clientConfig must be an object"},
      {"fetch_send", rid_args(999), "unknown request id 999"},
      {"fetch_read_body", rid_args(999), "unknown request id 999"},
      {"fetch_cancel", rid_args(999), "unknown request id 999"},
      {"fetch_send", Json::object(), "rid must be a request id"},
      {"fetch_everything", Json::object(), "Command plugin:http|fetch_everything not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args.dump());
    const Answer answer = call(c.command, c.args);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(text_of(answer), c.error);
  }
  // The server saw no request at all, so the refusals came from checking the arguments and not
  // from a failed transfer.
  EXPECT_EQ(server_.requests_seen(), 0);
}

TEST_F(HttpServiceTest, SendRejectsWithTheTransfersError) {
  struct Case {
    std::string name;
    Json args;
    std::string error;  // the whole text, or for curl's own texts a part of it
  };
  // Kept in a variable because the same number goes into the address and into the expected error.
  const auto port = std::to_string(tolvane_test::closed_port());
  // The redirect limit is the smaller of ten and what the page asks for: /chain/3 with 2 stops at
  // 2, while /chain/12 with 50 still stops at 10. The scheme check applies to redirect targets as
  // well as to the first address.
  const std::vector<Case> cases = {
      {"connection refused", request("GET", "http://127.0.0.1:" + port + "/"), "127.0.0.1 port " + port},
      {"a redirect to a file", request("GET", server_.url("/redirect/302?file:///etc/hosts")),
       "url not allowed on the configured scope: file:///etc/hosts"},
      {"a redirect to ftp", request("GET", server_.url("/redirect/301?ftp://127.0.0.1/x")),
       "url not allowed on the configured scope: ftp://127.0.0.1/x"},
      {"more redirects than ten", request("GET", server_.url("/chain/11")),
       "too many redirects (more than 10)"},
      {"more redirects than asked for", request("GET", server_.url("/chain/3"), {{"maxRedirections", 2}}),
       "too many redirects (more than 2)"},
      {"never more than ten", request("GET", server_.url("/chain/12"), {{"maxRedirections", 50}}),
       "too many redirects (more than 10)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Answer answer = open(c.args);
    EXPECT_FALSE(answer.ok);
    // Searches for the text instead of comparing it whole, since the refused connection is
    // reported in curl's own words.
    EXPECT_NE(text_of(answer).find(c.error), std::string::npos) << text_of(answer);
  }
}

}  // namespace
}  // namespace tol_vane_desktop_lib::services::http
