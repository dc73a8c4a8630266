#pragma once
// The voice module's console lines: "[Voice] <line>" on standard output, flushed line by line.
#include <string>

namespace tol_vane_desktop_lib::voice {

void say(const std::string& line);

}  // namespace tol_vane_desktop_lib::voice
