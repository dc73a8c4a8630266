#pragma once
#include <string_view>

namespace tol_vane_desktop_lib::manifest {

// What a single "*" may cross. "**" always matches any run of characters.
enum class SingleStar {
  stops_at_slash,  // "*" matches any run without "/"
  crosses_slash,   // "*" matches any run at all
};

// Scope patterns know only "*" and "**"; every other character, "?" and "[" included,
// stands for itself. Time is linear in pattern length times text length, whatever the input.
bool glob_matches(std::string_view pattern, std::string_view text, SingleStar single_star);

}  // namespace tol_vane_desktop_lib::manifest
