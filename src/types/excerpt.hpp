#pragma once
// How an error text quotes a value that came from outside: never the whole of it, whatever its size.
#include <cstddef>
#include <string>
#include <string_view>

namespace tol_vane_desktop_lib {

inline constexpr std::size_t kExcerptCharacters = 200;

// The first 200 characters of `value` followed by "…" when there is more, else `value` itself.
// Characters are UTF-8 sequences, never cut in the middle; a byte that starts no valid sequence
// counts as one character.
std::string excerpt(std::string_view value);

}  // namespace tol_vane_desktop_lib
