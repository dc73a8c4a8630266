#pragma once
#include <cstddef>
#include <functional>

#include "types/result.hpp"

namespace tol_vane_desktop_lib {

// Runs `work` on a new thread with a stack of `stack_bytes` and waits for it. Fails only when the
// thread cannot be created.
Result<void> run_on_thread_with_stack(std::size_t stack_bytes, std::function<void()> work);

}  // namespace tol_vane_desktop_lib
