/*
 * Answers the work directory as text for callers, creating it with its missing parents on the way,
 * and logs it to standard output.
 */
#include "utils/workdir.hpp"

#include <cstdio>
#include <system_error>

#include "utils/paths.hpp"
#include "utils/text.hpp"

namespace tol_vane_desktop_lib::utils {
namespace fs = std::filesystem;

Result<std::string> get_workdir_path() {
  auto app_data = app_data_dir();
  if (!app_data) return err("Failed to get app data directory");
  const fs::path workdir = *app_data / "workdir";
  std::error_code ec;
  // A failed lookup also reads as absent; create_directories then sets `ec` anew, and its outcome
  // decides.
  if (!fs::exists(workdir, ec)) {
    fs::create_directories(workdir, ec);
    if (ec) return err("Failed to create workdir: " + ec.message());
  }
  std::string path = workdir.string();
  // Linux file names are plain bytes, so a home folder's name need not be valid UTF-8.
  if (!is_valid_utf8(path)) return err("Failed to convert path to string");
  std::printf("[GetWorkdir] Workdir path: %s\n", path.c_str());
  std::fflush(stdout);
  return path;
}

}  // namespace tol_vane_desktop_lib::utils
