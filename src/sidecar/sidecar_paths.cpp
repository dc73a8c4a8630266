/*
 * Gathers into one JSON object which sidecar files are on disk and where they were looked for.
 * diagnose_sidecar_paths gets the resource folder from the app and hands it to
 * sidecar_paths_report, which takes the node path from get_node_exe. Missing files become values
 * in the report, so the error result is kept for a resource folder the app cannot give.
 */
#include "sidecar/sidecar_paths.hpp"

#include <sys/stat.h>

#include <string>
#include <system_error>

#include "sidecar/node_path.hpp"
#include "utils/path_exists.hpp"

namespace tol_vane_desktop_lib::utils {
namespace fs = std::filesystem;
namespace {

// "<name> (<whole MiB>MB)" per entry in listing order; a folder that cannot be listed gives none.
Json node_dir_contents(const fs::path& node_dir) {
  Json contents = Json::array();
  if (!utils::path_exists(node_dir)) {
    contents.push_back("[directory does not exist]");
    return contents;
  }
  std::error_code ec;
  for (fs::directory_iterator it(node_dir, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat info {};
    // The shift divides by 1048576 and drops the rest: 104857599 bytes show as 99MB. An entry that
    // stat cannot read, such as a dangling link, shows as 0MB.
    const auto megabytes = ::stat(it->path().c_str(), &info) == 0 ? static_cast<std::uintmax_t>(info.st_size) >> 20 : 0;
    contents.push_back(it->path().filename().string() + " (" + std::to_string(megabytes) + "MB)");
  }
  return contents;
}

}  // namespace

Json sidecar_paths_report(const fs::path& resource_dir) {
  // In a development build this can be a node outside the resource folder, so it need not appear
  // in node_dir_contents.
  const fs::path node = get_node_exe(resource_dir);
  const fs::path normalized = normalize_windows_path(resource_dir);
  const fs::path binaries = normalized / "binaries";

  Json scripts = Json::array();
  for (const auto& [name, script] : kSidecarScripts) {
    const fs::path path = binaries / script;
    Json entry = Json::object();
    entry["exists"] = utils::path_exists(path);
    entry["name"] = name;
    entry["path"] = path.string();
    scripts.push_back(std::move(entry));
  }

  Json report = Json::object();
  report["arch"] = build_arch();
  report["node_dir_contents"] = node_dir_contents(binaries / "node");
  report["node_exe"] = node.string();
  report["node_exe_exists"] = utils::path_exists(node);
  report["platform"] = "linux";
  // Tested on the path as given, while the scripts and the node folder are looked up under the
  // normalized one.
  report["resource_dir_exists"] = utils::path_exists(resource_dir);
  report["resource_dir_normalized"] = normalized.string();
  report["resource_dir_raw"] = resource_dir.string();
  report["scripts"] = std::move(scripts);
  return report;
}

Result<Json> diagnose_sidecar_paths(AppHandle& app) {
  auto resources = app.resource_dir();
  if (!resources) return err("Failed to get resource dir: " + resources.error());
  return sidecar_paths_report(*resources);
}

}  // namespace tol_vane_desktop_lib::utils
