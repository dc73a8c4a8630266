// The guarded file commands: preview, Base64 read, write, create and delete inside the workspace.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "logger/logger.hpp"
#include "utils/base64.hpp"
#include "workspace/commands.hpp"
#include "workspace/containment.hpp"
#include "workspace/preview.hpp"

namespace tol_vane_desktop_lib::workspace {
namespace {

constexpr const char* kFileOutside = "该文件不在任何工作区内";
constexpr const char* kTargetOutside = "目标路径不在任何工作区内";

// Reads up to `limit` bytes from the start; fewer only at the end of the file.
Result<std::string> read_up_to(int fd, std::size_t limit) {
  std::string bytes(limit, '\0');
  std::size_t filled = 0;
  while (filled < limit) {
    const ssize_t got = ::pread(fd, bytes.data() + filled, limit - filled, static_cast<off_t>(filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return err(os_error_text(errno));
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}


// An open regular file inside the workspace, and its length when opened.
struct OpenFile {
  UniqueFd fd;
  std::uint64_t size = 0;
};

// The read commands' common start: containment, a regular file, then (for the preview) a text
// extension. The file is never opened through a link, and with O_NONBLOCK, so that a pipe swapped
// in cannot hang the pool thread.
Result<OpenFile> open_for_reading(const std::string& file_path, bool as_text) {
  const auto target = guard(file_path, FinalLink::Follow);
  if (!target) return err(kFileOutside);
  const std::string missing = "文件不存在: " + file_path;
  auto place = open_place(*target, Missing::Fail);
  if (!place) return err(missing);
  struct stat info {};
  if (::fstatat(place->folder.get(), place->name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(info.st_mode)) {
    return err(missing);
  }
  if (as_text && is_binary_file(file_path)) return err("二进制文件无法作为文本预览");
  UniqueFd fd(
      ::openat(place->folder.get(), place->name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return err("Failed to open file: " + os_error_text(errno));
  if (::fstat(fd.get(), &info) != 0) return err("Failed to read metadata: " + os_error_text(errno));
  if (!S_ISREG(info.st_mode)) return err(missing);
  return OpenFile{std::move(fd), static_cast<std::uint64_t>(info.st_size)};
}

// Deletes the folder `name` in `parent` with everything inside it. Links inside are removed
// themselves: every entry is reached through the open folder above it, never by a path.
Result<void> remove_tree(int parent, const std::string& name) {
  UniqueFd fd(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) return err(os_error_text(errno));
  const int folder = fd.get();
  DIR* stream = ::fdopendir(folder);
  if (stream == nullptr) return err(os_error_text(errno));
  fd.release();

  Result<void> outcome;
  std::vector<std::pair<std::string, bool>> entries;
  for (;;) {
    errno = 0;
    const dirent* item = ::readdir(stream);
    if (item == nullptr) {
      if (errno != 0) outcome = err(os_error_text(errno));
      break;
    }
    const std::string_view entry(item->d_name);
    if (entry == "." || entry == "..") continue;
    bool is_dir = item->d_type == DT_DIR;
    if (item->d_type == DT_UNKNOWN) {
      struct stat info {};
      is_dir = ::fstatat(folder, item->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
    }
    entries.emplace_back(entry, is_dir);
  }
  for (const auto& [entry, is_dir] : entries) {
    if (!outcome) break;
    if (is_dir) {
      outcome = remove_tree(folder, entry);
    } else if (::unlinkat(folder, entry.c_str(), 0) != 0) {
      outcome = err(os_error_text(errno));
    }
  }
  ::closedir(stream);
  if (outcome && ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0) outcome = err(os_error_text(errno));
  return outcome;
}

}  // namespace

Result<std::string> read_workspace_file(const std::string& file_path) {
  logger::info(kLogModule, "Reading file: " + file_path);
  auto file = open_for_reading(file_path, true);
  if (!file) return err(file.error());
  if (file->size == 0) return std::string("（空文件）");

  const auto wanted = static_cast<std::size_t>(std::min(file->size, kPreviewBytes));
  auto bytes = read_up_to(file->fd.get(), wanted);
  if (!bytes) return err("Failed to read file: " + bytes.error());
  if (bytes->size() < wanted) return err("Failed to read file: failed to fill whole buffer");
  return preview_text(*bytes, file->size);
}

Result<std::string> read_workspace_file_base64(const std::string& file_path) {
  logger::info(kLogModule, "Reading file as base64: " + file_path);
  auto file = open_for_reading(file_path, false);
  if (!file) return err(file.error());
  if (file->size == 0) return std::string();
  if (file->size > kBase64Bytes) {
    return err("文件过大（" + size_in_mb(file->size) + "MB），超过 10MB 预览限制");
  }
  auto bytes = read_up_to(file->fd.get(), static_cast<std::size_t>(file->size));
  if (!bytes) return err("Failed to read file: " + bytes.error());
  return utils::base64_encode(*bytes);
}

Result<void> write_workspace_file(const std::string& file_path, const std::string& content) {
  logger::info(kLogModule, "Writing file: " + file_path);
  const auto target = guard(file_path, FinalLink::Follow);
  if (!target) return err(kTargetOutside);
  auto place = open_place(*target, Missing::Create);
  if (!place) return err("Failed to create directory: " + place.error());
  UniqueFd fd(::openat(place->folder.get(), place->name.c_str(),
                       O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
  if (!fd) return err("Failed to write file: " + os_error_text(errno));
  if (auto written = write_all(fd.get(), content); !written) {
    return err("Failed to write file: " + written.error());
  }
  logger::info(kLogModule, "File written: " + file_path + " (" + std::to_string(content.size()) + " bytes)");
  return {};
}

Result<void> create_workspace_directory(const std::string& dir_path) {
  logger::info(kLogModule, "Creating directory: " + dir_path);
  const auto target = guard(dir_path, FinalLink::Follow);
  if (!target) return err(kTargetOutside);
  if (auto made = open_folder(*target, Missing::Create, O_PATH); !made) {
    return err("Failed to create directory: " + made.error());
  }
  logger::info(kLogModule, "Directory created: " + dir_path);
  return {};
}

Result<void> delete_workspace_item(const std::string& item_path) {
  logger::info(kLogModule, "Deleting item: " + item_path);
  const auto target = guard(item_path, FinalLink::Keep);
  if (!target) return err(kTargetOutside);
  if (target->is_workspace_root()) return err("不能删除工作区根目录，请使用移除工作区功能");
  auto place = open_place(*target, Missing::Fail);
  struct stat info {};
  if (!place || ::fstatat(place->folder.get(), place->name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return err("文件或目录不存在");
  }
  if (S_ISDIR(info.st_mode)) {
    if (auto removed = remove_tree(place->folder.get(), place->name); !removed) {
      return err("Failed to delete directory: " + removed.error());
    }
  } else if (::unlinkat(place->folder.get(), place->name.c_str(), 0) != 0) {
    return err("Failed to delete file: " + os_error_text(errno));
  }
  logger::info(kLogModule, "Item deleted: " + item_path);
  return {};
}

}  // namespace tol_vane_desktop_lib::workspace
