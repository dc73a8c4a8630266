#pragma once

namespace tol_vane_desktop_lib {

// Builds and runs the application; returns only when the event loop ends.
int run();

}  // namespace tol_vane_desktop_lib
