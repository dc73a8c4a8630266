#include "manifest/glob.hpp"

#include <vector>

namespace tol_vane_desktop_lib::manifest {

bool glob_matches(std::string_view pattern, std::string_view text, SingleStar single_star) {
  // reach[j]: the pattern read so far matches text[0, j). One pass per pattern item keeps
  // hostile patterns and URLs from backtracking exponentially.
  const std::size_t n = text.size();
  std::vector<char> reach(n + 1, 0);
  std::vector<char> next(n + 1, 0);
  reach[0] = 1;
  for (std::size_t i = 0; i < pattern.size();) {
    if (pattern[i] == '*') {
      const bool double_star = i + 1 < pattern.size() && pattern[i + 1] == '*';
      const bool crosses_slash = double_star || single_star == SingleStar::crosses_slash;
      i += double_star ? 2 : 1;
      bool open = false;
      for (std::size_t j = 0; j <= n; ++j) {
        open = open || reach[j];
        next[j] = open;
        if (j < n && text[j] == '/' && !crosses_slash) open = false;
      }
    } else {
      next[0] = 0;
      for (std::size_t j = 0; j < n; ++j) next[j + 1] = reach[j] && text[j] == pattern[i];
      ++i;
    }
    reach.swap(next);
  }
  return reach[n] != 0;
}

}  // namespace tol_vane_desktop_lib::manifest
