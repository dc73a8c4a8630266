#pragma once
// Line-by-line reading of a child's output pipe.
#include <cerrno>  // utils/unique_fd.hpp uses errno without including it
#include <functional>
#include <string_view>

#include "utils/unique_fd.hpp"

namespace tol_vane_desktop_lib::process {

// Reads the descriptor to its end through an 8 KiB buffer and calls on_line for each line without
// its ending ("\n" or "\r\n"); a line that is not valid UTF-8 is skipped; a last line without an
// ending is delivered too. Blocking; closes the descriptor at the end.
void read_lines(utils::UniqueFd fd, const std::function<void(std::string_view line)>& on_line);

}  // namespace tol_vane_desktop_lib::process
