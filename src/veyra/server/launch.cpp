/*
 * Puts together the command that starts the Node server: program, script argument, working
 * directory and environment. It only describes the process and starts nothing. Each path and
 * whether it exists is logged on the way, so a failed start can be traced from the log.
 */
#include "veyra/server/launch.hpp"

#include <sstream>
#include <system_error>

#include "logger/logger.hpp"
#include "sidecar/node_path.hpp"
#include "utils/path_exists.hpp"
#include "utils/paths.hpp"

namespace tol_vane_desktop_lib::veyra::server {
namespace fs = std::filesystem;
namespace {

constexpr const char* kModule = "VEYRA";

// Quoted with quote and backslash escaped, as paths show in the log.
std::string shown(const fs::path& path) {
  std::ostringstream text;
  text << path;
  return text.str();
}

const char* yes_no(bool value) { return value ? "true" : "false"; }

}  // namespace

process::Command server_command(const fs::path& resource_dir, const std::optional<std::string>& auth_token) {
  logger::info(kModule, "Resource dir (raw): " + shown(resource_dir));
  // Everything below builds on the normalized folder; the raw one is only logged.
  const fs::path resources = utils::normalize_windows_path(resource_dir);
  logger::info(kModule, "Resource dir (normalized): " + shown(resources));
  logger::info(kModule, std::string("Resource dir exists: ") + yes_no(utils::path_exists(resources)));

  const fs::path node = utils::get_node_exe(resources);
  const fs::path server_dir = resources / "binaries" / "veyra-server-node";
  const fs::path script = server_dir / "index.cjs";
  const bool node_exists = utils::path_exists(node);
  const bool script_exists = utils::path_exists(script);
  logger::info(kModule, "Node.js path: " + shown(node));
  logger::info(kModule, std::string("Node.js exists: ") + yes_no(node_exists));
  logger::info(kModule, "Script path: " + shown(script));
  logger::info(kModule, std::string("Script exists: ") + yes_no(script_exists));

  process::Command command;
  // Both files must exist for the bundled node. With either one missing the program becomes plain
  // "node", yet the script argument stays the same path, so a missing script is not replaced by
  // another.
  if (node_exists && script_exists) {
    logger::info(kModule, "Starting in production mode (bundled node)");
    command.program = node.string();
  } else {
    logger::info(kModule, "Starting in development mode (system node)");
    logger::info(kModule, "Dev script: " + shown(script));
    command.program = "node";
  }
  command.args = {script.string()};
  std::error_code ec;
  // Set only for a folder that exists; otherwise the command keeps its default working directory.
  // The `ec` overload answers false on a failed lookup where the other would throw.
  if (fs::is_directory(server_dir, ec)) command.working_dir = server_dir;

  // An absent and an empty token are treated alike: the variable is not added at all, rather than
  // added empty.
  if (auth_token && !auth_token->empty()) command.env.emplace_back("VEYRA_AUTH_TOKEN", *auth_token);
  // Without a home or data folder this variable is left out and the command is still returned; no
  // error is raised here.
  if (auto data = utils::app_data_dir()) command.env.emplace_back("VEYRA_DATA_DIR", data->string());
  command.env.emplace_back("VEYRA_SKILLS_DIR", (resources / "binaries" / "skills").string());
  return command;
}

}  // namespace tol_vane_desktop_lib::veyra::server
