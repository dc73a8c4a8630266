#pragma once
// The page's `clientConfig` for one fetch, checked before anything touches the network.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "types/json.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::services::http {

using Headers = std::vector<std::pair<std::string, std::string>>;

// However many the page asks for, a fetch never follows more redirects than this.
inline constexpr int kMaxRedirections = 10;
inline constexpr std::chrono::milliseconds kDefaultConnectTimeout{30'000};

struct FetchConfig {
  std::string method;
  std::string url;
  Headers headers;                          // in the page's order; names as the page wrote them
  std::shared_ptr<const std::string> body;  // none for a request without a body
  std::chrono::milliseconds connect_timeout = kDefaultConnectTimeout;
  int max_redirections = kMaxRedirections;  // 0: a redirect is answered to the page as it is
};

// `args` is the fetch command's argument object, {"clientConfig": {...}}.
Result<FetchConfig> parse_fetch_config(const Json& args);

// The one rule for every URL a fetch requests, the page's own and each redirect target.
Result<void> check_fetch_url(std::string_view url);
std::string scope_refusal(std::string_view url);

bool is_token(std::string_view text);

// Header names compare without regard to ASCII case.
bool same_header_name(std::string_view a, std::string_view b);
bool has_header(const Headers& headers, std::string_view name);

}  // namespace tol_vane_desktop_lib::services::http
