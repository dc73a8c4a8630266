#pragma once
// A plain blocking GET for the native side's own requests (the update manifest): http and https
// only, also on redirects, at most 10 of them, proxies from the environment, the system's CA store.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "types/result.hpp"

namespace tol_vane_desktop_lib::system {

struct HttpAnswer {
  long status = 0;
  std::string reason;  // the server's reason phrase ("Not Found"); may be empty
  std::string body;
  // Set when the head arrived but the body could not be read whole (cut off, or too big).
  std::optional<std::string> body_error;
};

struct HttpGetLimits {
  std::chrono::milliseconds connect_timeout{30'000};
  // A server that stops sending for this long ends the transfer, so no caller waits forever.
  std::chrono::seconds stall_timeout{30};
  // The whole exchange, redirects included, ends by then however steadily the bytes trickle in.
  std::chrono::milliseconds deadline{120'000};
  std::size_t max_body = 1u << 20;
};

// Blocks until the last answer has arrived or the deadline has passed. Error: why no answer came,
// in the transport's words, or the deadline's text below. An address holding a control character
// or a blank is refused before anything is sent: curl would read it only up to a NUL.
// "下载超时：120 秒内未完成，已中止" for a deadline of 120 s.
std::string deadline_text(std::chrono::milliseconds deadline);

Result<HttpAnswer> http_get(const std::string& url, const HttpGetLimits& limits = {});

}  // namespace tol_vane_desktop_lib::system
