#include "services/desktop/known_dirs.hpp"

#include <array>
#include <string>

#include "manifest/identity.hpp"
#include "services/desktop/xdg_dirs.hpp"
#include "utils/paths.hpp"

namespace tol_vane_desktop_lib::services {
namespace fs = std::filesystem;

namespace {

using Finder = std::optional<fs::path> (*)();

std::optional<fs::path> under(std::optional<fs::path> base, const fs::path& child) {
  if (!base) return std::nullopt;
  return *base / child;
}

const fs::path kIdentifier{std::string(manifest::kAppIdentity.identifier)};

struct KnownDir {
  std::string_view name;
  Finder find;
};

// Indexed by number - 1. Linux keeps no separate local data folder: LocalData is Data.
const std::array<KnownDir, 23> kKnownDirs{{
    {"Audio", [] { return xdg::user_dir("MUSIC"); }},
    {"Cache", xdg::cache_home},
    {"Config", xdg::config_home},
    {"Data", xdg::data_home},
    {"LocalData", xdg::data_home},
    {"Document", [] { return xdg::user_dir("DOCUMENTS"); }},
    {"Download", [] { return xdg::user_dir("DOWNLOAD"); }},
    {"Picture", [] { return xdg::user_dir("PICTURES"); }},
    {"Public", [] { return xdg::user_dir("PUBLICSHARE"); }},
    {"Video", [] { return xdg::user_dir("VIDEOS"); }},
    {"Resource",
     []() -> std::optional<fs::path> {
       auto dir = utils::resource_dir();
       if (!dir) return std::nullopt;
       return *dir;
     }},
    {"Temp", []() -> std::optional<fs::path> { return xdg::temp_dir(); }},
    {"AppConfig", [] { return under(xdg::config_home(), kIdentifier); }},
    {"AppData", [] { return under(xdg::data_home(), kIdentifier); }},
    {"AppLocalData", [] { return under(xdg::data_home(), kIdentifier); }},
    {"AppCache", [] { return under(xdg::cache_home(), kIdentifier); }},
    {"AppLog", [] { return under(xdg::data_home(), kIdentifier / "logs"); }},
    {"Desktop", [] { return xdg::user_dir("DESKTOP"); }},
    {"Executable", xdg::bin_home},
    {"Font", [] { return under(xdg::data_home(), "fonts"); }},
    {"Home", utils::home_dir},
    {"Runtime", xdg::runtime_dir},
    {"Template", [] { return xdg::user_dir("TEMPLATES"); }},
}};

}  // namespace

std::optional<std::string_view> known_dir_name(std::int64_t number) {
  if (number < 1 || number > static_cast<std::int64_t>(kKnownDirs.size())) return std::nullopt;
  return kKnownDirs[static_cast<std::size_t>(number - 1)].name;
}

Result<fs::path> known_dir(std::int64_t number) {
  const auto name = known_dir_name(number);
  if (!name) return err("unknown directory " + std::to_string(number));
  auto found = kKnownDirs[static_cast<std::size_t>(number - 1)].find();
  if (!found) return err("this system has no " + std::string(*name) + " directory");
  return *found;
}

}  // namespace tol_vane_desktop_lib::services
