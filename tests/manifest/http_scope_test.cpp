#include "manifest/http_scope.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace tol_vane_desktop_lib::manifest {
namespace {

using namespace std::string_literals;

TEST(HttpScope, AllowsHttpAndHttpsUrlsWithAHost) {
  for (std::string_view url : {
           "http://localhost:18062/x",  // no sidecar uses this port; the scope allows it anyway
           "http://localhost:18060/api/v1/login/status",
           "http://127.0.0.1:7726/",
           "http://localhost:1420",
           "https://api.example.com/agent/agentRole/active-roles?page=1#top",
           "https://example.com",
           "HTTPS://Example.COM/A",
           "http://[::1]:18064/memories",
           "https://user:secret@example.com/",
           "http://example.com:/x",
       }) {
    EXPECT_TRUE(http_url_allowed(url)) << url;
  }
}

TEST(HttpScope, RefusesEverythingThatIsNotAnHttpUrlWithAHost) {
  const std::vector<std::string> refused = {
      "file:///etc/passwd",
      "FILE:///etc/passwd",
      "data:text/html,<script>alert(1)</script>",
      "ftp://example.com/file",
      "javascript:alert(1)",
      "ws://127.0.0.1:7726",
      "blob:https://example.com/uuid",
      "/static/js/index.js",
      "localhost:18060/api",
      "//example.com/x",
      "http:/x",
      "http:x",
      "http://",
      "http:///x",
      "http://?q",
      "http://:80/",
      "http://user@/x",
      "http://[::1/x",
      "http://[]/x",
      "http://[::1]x/",
      "http://localhost:99999/",
      "http://localhost:65536/",
      "http://localhost:80a/",
      "http://localhost:-1/",
      "http://local%68ost/",
      "http://exa_mple.com:80:80/",
      "https://例子.测试/",
      " https://example.com/",
      "https://example.com/ ",
      "https://exa mple.com/",
      "https://example.com/\n",
      "https://example.com/\t/x",
      "https://example.com\r\n/x",
      "https://example.com/\x7f",
      "https://example.com/\0x"s,
      "http://evil.example\\@localhost:18060/",
      "",
  };
  for (const std::string& url : refused) EXPECT_FALSE(http_url_allowed(url)) << url;
}

// The fixed list allows every http(s) URL; the narrower patterns show that matching sees
// the host a request really goes to.
TEST(HttpScope, MatchesTheRebuiltUrlAgainstEachPattern) {
  struct Case {
    std::string_view pattern;
    std::string_view url;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"http://localhost:*", "http://localhost:18062", true},
      {"http://localhost:*", "http://LOCALHOST:1420", true},
      {"http://localhost:*", "http://localhost:01420", true},
      {"http://localhost:*", "http://localhost:18062/x", false},  // "*" stops at "/"
      {"http://localhost:*", "http://localhost:80@evil.example", false},
      {"http://localhost:*", "http://localhost:80@evil.example:81", false},
      {"http://localhost:*", "http://localhost.evil.example:80", false},
      {"http://localhost:*", "https://localhost:80", false},
      {"http://localhost:*", "http://evil.example@localhost:80", true},  // the host is localhost
      {"http://localhost:18062/**", "http://localhost:18062/a/b?c=d", true},
      {"http://localhost:18062/**", "http://localhost:18062/", true},
      {"http://localhost:18062/**", "http://localhost:018062/a", true},
      {"http://localhost:18062/**", "http://localhost:18062/a#frag", true},
      {"http://localhost:18062/**", "http://localhost:18062", false},
      {"http://localhost:18062/**", "http://localhost:18063/a", false},
      {"http://localhost:18062/**", "http://localhost:180620/a", false},
      {"http://localhost:18062/**", "http://localhost:1806/a", false},
      {"http://localhost:18062/**", "http://127.0.0.1:18062/a", false},
      {"http://127.0.0.1:*", "http://127.0.0.1:7726", true},
      {"http://127.0.0.1:*", "http://127.0.0.1.evil.example:7726", false},
  };
  for (const Case& c : cases) {
    const std::array<std::string_view, 1> patterns{c.pattern};
    EXPECT_EQ(url_in_http_scope(c.url, patterns), c.allowed) << c.pattern << " vs " << c.url;
  }
}

}  // namespace
}  // namespace tol_vane_desktop_lib::manifest
