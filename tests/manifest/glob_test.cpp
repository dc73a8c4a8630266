#include "manifest/glob.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tol_vane_desktop_lib::manifest {
namespace {

TEST(Glob, StarsAndLiterals) {
  struct Case {
    std::string_view pattern;
    std::string_view text;
    bool stopping;  // with "*" stopping at "/"
    bool crossing;  // with "*" crossing "/"
  };
  const std::vector<Case> cases = {
      {"", "", true, true},
      {"", "a", false, false},
      {"abc", "abc", true, true},
      {"abc", "abd", false, false},
      {"abc", "ab", false, false},
      {"*", "", true, true},
      {"*", "a/b", false, true},
      {"**", "a/b/c", true, true},
      {"a*c", "abbc", true, true},
      {"a*c", "a/c", false, true},
      {"a**c", "a/x/c", true, true},
      {"a*/c", "ab/c", true, true},
      {"a*/c", "ab/x/c", false, true},
      {"***", "a/b", true, true},
      {"a?c", "abc", false, false},  // "?" is a plain character
      {"a?c", "a?c", true, true},
      {"[ab]", "a", false, false},
      {"*.js", "index.js", true, true},
      {"*.js", "index.js.gz", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(glob_matches(c.pattern, c.text, SingleStar::stops_at_slash), c.stopping)
        << c.pattern << " vs " << c.text;
    EXPECT_EQ(glob_matches(c.pattern, c.text, SingleStar::crosses_slash), c.crossing)
        << c.pattern << " vs " << c.text;
  }
}

TEST(Glob, ManyStarsAgainstALongTextStayFast) {
  // Backtracking would take exponential time on this; it must answer at once.
  const std::string text(20000, 'a');
  EXPECT_FALSE(glob_matches("*a*a*a*a*a*a*a*a*a*a*b", text, SingleStar::stops_at_slash));
  EXPECT_TRUE(glob_matches("**a**a**a**a**a**a", text, SingleStar::crosses_slash));
}

}  // namespace
}  // namespace tol_vane_desktop_lib::manifest
