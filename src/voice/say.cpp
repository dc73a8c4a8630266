/*
 * Prints and flushes, so lines appear at once even through a pipe.
 */
#include "voice/say.hpp"

#include <cstdio>

namespace tol_vane_desktop_lib::voice {

void say(const std::string& line) {
  std::fprintf(stdout, "[Voice] %s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace tol_vane_desktop_lib::voice
