#pragma once
// The local agent server: a node program on 127.0.0.1:7726 that the page starts after sign-in with
// the user's token, asks about, and stops; the clean-up of every orderly exit stops it too.
#include "framework/app_handle.hpp"
#include "framework/runtime.hpp"
#include "types/result.hpp"
#include "veyra/server/types.hpp"

namespace tol_vane_desktop_lib::veyra::server {

// Launches the server (after clearing a stale one of ours or a foreign holder of the port) and
// waits for its readiness line or its port; emits "veyra-started" when it had to wait. A server
// already answering is reported at once, without the event.
Task<Result<VeyraStatus>> start_veyra_server(AppHandle& app, VeyraConfig config);

// Whether the port answers; a held process that has ended is forgotten.
Task<VeyraStatus> get_veyra_status();

// Kills the held process, if any, and waits a little for the port to fall silent. Never fails.
Task<Result<void>> stop_veyra_server();

}  // namespace tol_vane_desktop_lib::veyra::server
