#include "manifest/opener_scope.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tol_vane_desktop_lib::manifest {
namespace {

using namespace std::string_literals;

TEST(OpenerScope, AllowsMailTelAndWebUrls) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://www.xiaohongshu.com/explore/abc?xsec=1", true},
      {"https://example.com/a/b", true},  // "*" crosses "/" here
      {"http://localhost:18060/login", true},
      {"HTTPS://example.com/", true},
      {"Http://example.com/", true},
      {"mailto:support@example.com?subject=%E5%8F%8D%E9%A6%88", true},
      {"MAILTO:support@example.com", true},
      {"tel:+8613800000000", true},
      {"file:///Users/me/.ssh/id_rsa", false},
      {"javascript:alert(document.cookie)", false},
      {"JavaScript:alert(1)", false},
      {"data:text/html,<h1>x</h1>", false},
      {"xhsdiscover://user/123", false},
      {"vscode://file/etc/passwd", false},
      {"ftp://example.com/", false},
      {"smb://server/share", false},
      {"https:example.com", false},
      {"https:/example.com", false},
      {"//example.com", false},
      {"example.com", false},
      {":https://example.com", false},
      {"1https://example.com", false},
      {"ht tps://example.com", false},
      {" https://example.com", false},
      {"https://example.com/\n", false},
      {"https://exa mple.com", false},
      {"https://example.com/\x01", false},
      {"https://example.com/\0"s, false},
      {"tel:+86 138", false},
      {"", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(opener_url_allowed(url), allowed) << url;
}

}  // namespace
}  // namespace tol_vane_desktop_lib::manifest
