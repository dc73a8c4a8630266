/*
 * Finds the per-user, data and resource folders by stacking small lookups: the environment is
 * asked first, then a fallback, and fixed names are appended to the answer. A home that cannot be
 * found travels up through the folder functions as nullopt, while the executable lookup fails with
 * an error text. Nothing is created or cached here, so a returned folder may not exist and a
 * changed variable shows at the next call.
 */
#include "utils/paths.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace tol_vane_desktop_lib::utils {
namespace fs = std::filesystem;

namespace {

// An empty variable counts as unset, so HOME="" falls through to the password database.
std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::optional<fs::path> home_from_passwd() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it has no size to suggest; 16384 bytes are taken then. The strings in
  // `entry` point into this buffer, so the folder is copied into a path before returning.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives status 0 and a null `found`, hence both tests.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr || *found->pw_dir == '\0') {
    return std::nullopt;
  }
  return fs::path(found->pw_dir);
}

}  // namespace

std::optional<fs::path> home_dir() {
  if (auto home = env("HOME")) return fs::path(*home);
  return home_from_passwd();
}

std::optional<fs::path> per_user_dir() {
  auto home = home_dir();
  if (!home) return std::nullopt;
  return *home / ".tol-vane";
}

std::optional<fs::path> data_dir() {
  if (auto xdg = env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) return fs::path(*xdg);
  auto home = home_dir();
  if (!home) return std::nullopt;
  return *home / ".local" / "share";
}

std::optional<fs::path> app_data_dir() {
  auto data = data_dir();
  if (!data) return std::nullopt;
  return *data / "Tolvane";
}

Result<fs::path> executable_path() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return err("cannot find the executable: " + ec.message());
  return self;
}

fs::path resource_dir_beside(const fs::path& executable) {
  const fs::path exe_dir = executable.parent_path();
  std::error_code ec;
  if (fs::is_directory(exe_dir / "resources", ec)) return exe_dir / "resources";
  // One level above the executable's folder: /opt/x/bin/app gives /opt/x/share/tolvane.
  return exe_dir.parent_path() / "share" / "tolvane";
}

Result<fs::path> resource_dir() {
  if (auto forced = env("TOLVANE_RESOURCE_DIR")) return fs::path(*forced);
  auto self = executable_path();
  if (!self) return err(self.error());
  return resource_dir_beside(*self);
}

}  // namespace tol_vane_desktop_lib::utils
