#pragma once
// The outer limit on waiting for an answer, a line or an exit that must come. It only catches a hang:
// a Debug build on a small, busy machine may take many seconds where a quiet one takes milliseconds.
#include <chrono>

namespace tolvane_test {

inline constexpr std::chrono::seconds kHangLimit{120};

}  // namespace tolvane_test
