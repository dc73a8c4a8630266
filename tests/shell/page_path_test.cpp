// What the page's origin answers a path with: a route (no file named) gets the host page, so a
// reload on a route opens that route; a file is looked up as asked, so a missing one is not found.
#include "shell/page_path.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane_test {
namespace {

namespace shell = tol_vane_desktop_lib::shell;

struct PathCase {
  std::string path;
  std::string expected;
};

TEST(PagePath, RoutesGetTheHostPageAndFilesThemselves) {
  const std::vector<PathCase> cases = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/create/chat", "/index.html"},
      {"/create/chat/", "/index.html"},
      {"/dashboard/bloggers/5f1a2b3c", "/index.html"},
      {"/ops/library", "/index.html"},
      {"/%E4%BA%8C%E7%BB%B4%E7%A0%81", "/index.html"},
      {"/index.html", "/index.html"},
      {"/favicon.ico", "/favicon.ico"},
      {"/static/js/index-BssZeksI.js", "/static/js/index-BssZeksI.js"},
      {"/static/js/missing.js", "/static/js/missing.js"},
      {"/static/css/index.css.gz", "/static/css/index.css.gz"},
      {"/%E4%BA%8C%E7%BB%B4%E7%A0%81.jpg", "/%E4%BA%8C%E7%BB%B4%E7%A0%81.jpg"},
      {"/a.b/route", "/index.html"},
      {"/.hidden", "/.hidden"},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(shell::asset_path_for(c.path), c.expected) << c.path;
  }
}

}  // namespace
}  // namespace tolvane_test
