#pragma once
// The one path by which other threads reach the window: work queued on the GTK main loop.
#include <functional>

namespace tol_vane_desktop_lib::shell {

void post_to_main(std::function<void()> work);
bool on_main_thread();

}  // namespace tol_vane_desktop_lib::shell
