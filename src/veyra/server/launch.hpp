#pragma once
// The command line, folder and environment the agent server is started with.
#include <filesystem>
#include <optional>
#include <string>

#include "process/child.hpp"

namespace tol_vane_desktop_lib::veyra::server {

// The bundled node on binaries/veyra-server-node/index.cjs when both exist, else `node` from the
// search path on the same script. The token travels only in the environment, never on the
// command line. Logs every path it looked at.
process::Command server_command(const std::filesystem::path& resource_dir,
                                const std::optional<std::string>& auth_token);

}  // namespace tol_vane_desktop_lib::veyra::server
