#include "services/desktop/autostart.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "manifest/identity.hpp"
#include "services/desktop/desktop_entry.hpp"
#include "services/desktop/service_table.hpp"
#include "services/desktop/unique_fd.hpp"
#include "services/desktop/xdg_dirs.hpp"

namespace tol_vane_desktop_lib::services {
namespace {

namespace fs = std::filesystem;
using manifest::kAppIdentity;

Result<fs::path> require_entry_path() {
  auto path = AutostartService::entry_path();
  if (!path) return err("Cannot find the autostart folder: no home folder");
  return *path;
}

std::string system_error_text() { return std::strerror(errno); }

// Written beside the entry and renamed over it, so a reader at login never sees half a file.
Result<void> write_replacing(const fs::path& target, const std::string& content) {
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) return err("cannot create " + target.parent_path().string() + ": " + ec.message());

  std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  UniqueFd fd(mkostemp(temp.data(), O_CLOEXEC));
  if (!fd) return err("cannot write in " + target.parent_path().string() + ": " + system_error_text());

  auto fail = [&](std::string what) -> Result<void> {
    const std::string text = what + ": " + system_error_text();
    ::unlink(temp.c_str());
    return err(text);
  };
  for (std::size_t written = 0; written < content.size();) {
    const ssize_t n = ::write(fd.get(), content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail("cannot write " + temp);
    written += static_cast<std::size_t>(n);
  }
  if (::fchmod(fd.get(), 0644) != 0 || ::fsync(fd.get()) != 0) return fail("cannot write " + temp);
  fd.reset();
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail("cannot replace " + target.string());
  return {};
}

Result<Json> is_enabled(const AutostartService&, const CallArgs&) {
  auto path = require_entry_path();
  if (!path) return err(path.error());
  std::ifstream file(*path);
  if (!file) return Json(false);
  std::ostringstream text;
  text << file.rdbuf();
  return Json(desktop_entry::starts_at_login(text.str()));
}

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
  fs::remove(*path, ec);
  if (ec)
    return err("Failed to disable launch at login: cannot remove " + path->string() + ": " + ec.message());
  return Json();
}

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
