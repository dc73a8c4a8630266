/*
 * Decides whether a path handed over for writing lies in one of two allowed folder trees. The path
 * is first turned into its real location, then compared name by name with each allowed folder,
 * which goes through the same resolution. The answer describes the disk at the moment of the call;
 * nothing is created or opened.
 */
#include "utils/save_path.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "types/excerpt.hpp"
#include "utils/paths.hpp"

namespace tol_vane_desktop_lib::utils {
namespace fs = std::filesystem;
namespace {

// Empty parts are kept: "a//b/" gives "a", "", "b" and "". real_location relies on this to refuse
// them in the part that does not exist yet.
std::vector<std::string_view> split(std::string_view path) {
  std::vector<std::string_view> parts;
  while (true) {
    const auto slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    if (slash == path.npos) return parts;
    path.remove_prefix(slash + 1);
  }
}

std::optional<fs::path> resolved(const std::string& existing) {
  // Given a null buffer, realpath allocates the result with malloc, so it must go back through
  // free.
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(existing.c_str(), nullptr), &std::free);
  if (!real) return std::nullopt;
  return fs::path(real.get());
}

// The names of `place` below `folder`, by whole components; nothing when it is not below it.
std::optional<std::vector<std::string>> names_below(const fs::path& place, const fs::path& folder) {
  // Comparing names and not characters keeps /d/workdir2 from passing as below /d/workdir.
  auto at = place.begin();
  for (const auto& name : folder) {
    if (at == place.end() || *at != name) return std::nullopt;
    ++at;
  }
  std::vector<std::string> below;
  for (; at != place.end(); ++at) below.push_back(at->string());
  return below;
}

bool in_work_directory(const fs::path& place) {
  const auto data = app_data_dir();
  if (!data) return false;
  // The allowed folder may itself be reached through a link; unresolved, it would not match a
  // `place` that is.
  const auto folder = real_location((*data / "workdir").string());
  if (!folder) return false;
  const auto below = names_below(place, *folder);
  return below && !below->empty();
}

// <container>/workdirs/<image id>/uploads/<name>..., below ~/.veyra/containers.
bool in_upload_folder(const fs::path& place) {
  const auto home = home_dir();
  if (!home) return false;
  const auto folder = real_location((*home / ".veyra" / "containers").string());
  if (!folder) return false;
  const auto below = names_below(place, *folder);
  // The file c1/workdirs/i1/uploads/a.png has exactly five names; four would be the uploads folder
  // itself.
  return below && below->size() >= 5 && (*below)[1] == "workdirs" && (*below)[3] == "uploads";
}

}  // namespace

std::optional<fs::path> real_location(std::string_view path) {
  if (path.empty() || path.front() != '/' || path.find('\0') != path.npos) return std::nullopt;
  const std::vector<std::string_view> parts = split(path.substr(1));
  // Drops one trailing part per round until something exists. With only /w present, /w/new/a.png
  // fails at three and two parts, succeeds at one, and gets "new" and "a.png" appended again.
  for (std::size_t kept = parts.size();; --kept) {
    std::string prefix = "/";
    for (std::size_t i = 0; i < kept; ++i) {
      if (i > 0) prefix += '/';
      prefix += parts[i];
    }
    struct stat info {};
    // lstat sees the link itself, so a dangling link counts as existing and is refused when
    // realpath fails. With stat it would look missing, and a later write could follow it
    // elsewhere.
    if (::lstat(prefix.c_str(), &info) == 0) {
      auto place = resolved(prefix);
      if (!place) return std::nullopt;
      for (std::size_t i = kept; i < parts.size(); ++i) {
        // realpath has settled such names in the existing part only; a ".." appended here would
        // stay in the path and could lead back out of the folder.
        if (parts[i].empty() || parts[i] == "." || parts[i] == "..") return std::nullopt;
        *place /= std::string(parts[i]);
      }
      return place;
    }
    // Only a missing part lets the walk go up; anything else hides where the path leads.
    if (errno != ENOENT || kept == 0) return std::nullopt;
  }
}

Result<fs::path> confine_save_path(std::string_view save_path) {
  if (auto place = real_location(save_path);
      place && (in_work_directory(*place) || in_upload_folder(*place))) {
    return *place;
  }
  return err("保存路径不在允许的目录中: " + excerpt(save_path));
}

}  // namespace tol_vane_desktop_lib::utils
