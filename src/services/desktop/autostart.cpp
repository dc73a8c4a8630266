/*
 * Turns launch at login on and off by writing, reading or deleting a single desktop entry file.
 * The table picks the handler, and each handler looks up the path again and keeps nothing in
 * memory, so a change made by another program shows at the next call. The desktop_entry functions
 * build and judge the text without touching the disk.
 */
#include "services/desktop/autostart.hpp"

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "manifest/identity.hpp"
#include "services/desktop/desktop_entry.hpp"
#include "services/desktop/service_table.hpp"
#include "services/desktop/xdg_dirs.hpp"
#include "utils/file_io.hpp"

namespace tol_vane_desktop_lib::services {
namespace {

namespace fs = std::filesystem;
using manifest::kAppIdentity;

// Turns the missing path into an error the page can be shown, before a handler touches any file.
Result<fs::path> require_entry_path() {
  auto path = AutostartService::entry_path();
  if (!path) return err("Cannot find the autostart folder: no home folder");
  return *path;
}

// Written beside the entry and renamed over it, so a reader at login never sees half a file.
Result<void> write_replacing(const fs::path& target, const std::string& content) {
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) return err("cannot create " + target.parent_path().string() + ": " + ec.message());
  if (auto written = utils::replace_file(target, content, 0644); !written) {
    return err("cannot replace " + target.string() + ": " + written.error());
  }
  return {};
}

// A file that is missing or cannot be opened counts as disabled, not as an error. One that exists
// may still be disabled by its own keys.
Result<Json> is_enabled(const AutostartService&, const CallArgs&) {
  auto path = require_entry_path();
  if (!path) return err(path.error());
  std::ifstream file(*path);
  if (!file) return Json(false);
  std::ostringstream text;
  text << file.rdbuf();
  return Json(desktop_entry::starts_at_login(text.str()));
}

// Writes the whole entry anew, so one switched off by Hidden=true is on again and Exec names the
// current executable.
Result<Json> enable(const AutostartService& service, const CallArgs&) {
  auto path = require_entry_path();
  if (!path) return err(path.error());
  const auto entry = desktop_entry::autostart_entry(kAppIdentity.product_name, service.executable().string());
  auto written = write_replacing(*path, entry);
  if (!written) return err("Failed to enable launch at login: " + written.error());
  return Json();
}

Result<Json> disable(const AutostartService&, const CallArgs&) {
  auto path = require_entry_path();
  if (!path) return err(path.error());
  std::error_code ec;
  // Removing a file that does not exist sets no error, so disabling twice succeeds.
  fs::remove(*path, ec);
  if (ec)
    return err("Failed to disable launch at login: cannot remove " + path->string() + ": " + ec.message());
  return Json();
}

// The count is written out: a new row needs it raised, and a count too high would leave empty rows
// at the end.
constexpr std::array<ServiceCommand<AutostartService>, 3> kCommands{{
    {"disable", disable},
    {"enable", enable},
    {"is_enabled", is_enabled},
}};

}  // namespace

std::optional<fs::path> AutostartService::entry_path() {
  auto config = xdg::config_home();
  if (!config) return std::nullopt;
  return *config / "autostart" / (std::string(kAppIdentity.package_name) + ".desktop");
}

void AutostartService::call(ServiceCall call) const {
  answer_from_table("autostart", kCommands, *this, std::move(call));
}

}  // namespace tol_vane_desktop_lib::services
