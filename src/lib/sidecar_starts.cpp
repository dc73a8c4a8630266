#include "lib/sidecar_starts.hpp"

namespace tol_vane_desktop_lib {

// Filled in as the sidecar managers land: Xiaohongshu, image editor, memory, role.
std::span<const SidecarStart> sidecar_starts() { return {}; }

}  // namespace tol_vane_desktop_lib
