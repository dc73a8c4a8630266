// list_directory: the entries of a folder inside the workspace, folders first, then by name.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <numeric>

#include "logger/logger.hpp"
#include "types/excerpt.hpp"
#include "workspace/commands.hpp"
#include "workspace/containment.hpp"
#include "workspace/posix.hpp"
#include "workspace/utf8.hpp"

namespace tol_vane_desktop_lib::workspace {
namespace {

// Goes by the name alone, so a plain file called "target" is left out as well. The dot rule also
// covers "." and "..", which readdir reports.
bool is_skipped(std::string_view name) {
  return name.starts_with('.') || name == "target" || name == "__pycache__" || name == "node_modules";
}

// Entries of one folder often share a modification second; each distinct second is turned into
// local time once.
class LocalTimes {
 public:
  std::optional<std::string> format(std::time_t at) {
    // Holds only the latest second; a time that differs from it is converted and takes its place.
    if (last_ && *last_ == at) return text_;
    std::tm local{};
    // A failed conversion leaves the remembered pair as it was, and the entry's `modified` becomes
    // null.
    if (::localtime_r(&at, &local) == nullptr) return std::nullopt;
    char buffer[32];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    last_ = at;
    text_.assign(buffer, length);
    return text_;
  }

 private:
  std::optional<std::time_t> last_;
  std::string text_;
};

// The listed path as a path library joins it: a separator only when the path does not end in one.
std::string join(const std::string& folder, std::string_view name) {
  // "/a" and "/a/" both give "/a/b" for the name "b"; an empty folder gives just "b".
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path.append(name);
  return path;
}

// Lower-cases each name once instead of at every comparison, sorts indices into the unchanged
// entries, then moves the entries into that order. The sort is stable, so names that differ only
// in case keep the order in which they were read.
void sort_entries(std::vector<DirEntry>& entries) {
  std::vector<std::string> keys;
  keys.reserve(entries.size());
  for (const auto& entry : entries) keys.push_back(lower_case(entry.name));
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (entries[a].is_dir != entries[b].is_dir) return entries[a].is_dir;
    return keys[a] < keys[b];
  });
  std::vector<DirEntry> sorted;
  sorted.reserve(entries.size());
  // Each index occurs once in `order`, so no entry is moved from twice.
  for (std::size_t index : order) sorted.push_back(std::move(entries[index]));
  entries = std::move(sorted);
}

}  // namespace

Json to_json(const DirEntry& entry) {
  Json j = Json::object();
  j["name"] = entry.name;
  j["path"] = entry.path;
  j["is_dir"] = entry.is_dir;
  j["size"] = entry.size;
  // The key stays in the object with null when the time is unknown.
  j["modified"] = entry.modified ? Json(*entry.modified) : Json();
  return j;
}

Result<std::vector<DirEntry>> list_directory(const std::string& dir_path) {
  logger::info(kLogModule, "Listing directory: " + dir_path);
  if (!is_directory(dir_path)) return err("路径不存在或不是目录: " + excerpt(dir_path));
  const auto target = guard(dir_path, FinalLink::Follow);
  if (!target) return err("该路径不在任何工作区内");

  auto folder = open_folder(*target, Missing::Fail, O_RDONLY);
  if (!folder) return err("Failed to read directory: " + folder.error());
  const int fd = folder->get();
  // Takes over the descriptor only on success. On failure `folder` still owns it and closes it on
  // return.
  DIR* stream = ::fdopendir(fd);
  if (stream == nullptr) return err("Failed to read directory: " + os_error_text(errno));
  // From here closedir is the one to close the descriptor; without the release it would be closed
  // twice.
  folder->release();

  std::vector<DirEntry> entries;
  LocalTimes times;
  while (const dirent* item = ::readdir(stream)) {
    const std::string_view raw(item->d_name);
    if (is_skipped(raw)) continue;
    struct stat info {};
    // Looks the name up relative to the open folder and does not follow links, so a link to a
    // folder is listed as a non-folder with the link's own size. An entry deleted since it was
    // read fails here and is left out.
    if (::fstatat(fd, item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    std::string name = utf8_lossy(raw);
    // Built from the path the page gave, not from the guarded target, so the page gets its own
    // spelling back.
    std::string path = utf8_lossy(join(dir_path, raw));
    entries.push_back(DirEntry{std::move(name), std::move(path), S_ISDIR(info.st_mode),
                               static_cast<std::uint64_t>(info.st_size), times.format(info.st_mtim.tv_sec)});
  }
  ::closedir(stream);

  sort_entries(entries);
  logger::info(kLogModule, "Found " + std::to_string(entries.size()) + " entries");
  return entries;
}

}  // namespace tol_vane_desktop_lib::workspace
