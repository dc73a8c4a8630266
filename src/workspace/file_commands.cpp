// The guarded file commands: preview, Base64 read, write, create and delete inside the workspace.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <utility>
#include <vector>

#include "logger/logger.hpp"
#include "types/excerpt.hpp"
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
  const std::string missing = "文件不存在: " + excerpt(file_path);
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

// The entries of the open folder `folder` but "." and "..", each with whether it is a folder
// itself (links are not).
Result<std::vector<std::pair<std::string, bool>>> folder_entries(int folder) {
  UniqueFd copy(::dup(folder));
  if (!copy) return err(os_error_text(errno));
  DIR* stream = ::fdopendir(copy.get());
  if (stream == nullptr) return err(os_error_text(errno));
  copy.release();
  ::rewinddir(stream);

  std::vector<std::pair<std::string, bool>> entries;
  int failure = 0;
  for (;;) {
    errno = 0;
    const dirent* item = ::readdir(stream);
    if (item == nullptr) {
      failure = errno;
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
  ::closedir(stream);
  if (failure != 0) return err(os_error_text(failure));
  return entries;
}

// Deletes the folder `name` in `parent` with everything inside it. Links inside are removed
// themselves: every entry is reached through the open folder above it, never by a path. The
// folders being emptied are kept on a stack of their own, not the thread's, so that a tree nested
// thousands deep ends in an error at worst (too many open files), never in a crash.
Result<void> remove_tree(int parent, const std::string& name) {
  struct Level {
    UniqueFd folder;
    std::string name;
    std::vector<std::pair<std::string, bool>> entries;  // still to remove
  };
  std::vector<Level> levels;
  auto enter = [&](int above, const std::string& folder) -> Result<void> {
    UniqueFd fd(::openat(above, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) return err(os_error_text(errno));
    auto entries = folder_entries(fd.get());
    if (!entries) return err(entries.error());
    levels.push_back(Level{std::move(fd), folder, std::move(entries).value()});
    return {};
  };

  if (auto entered = enter(parent, name); !entered) return entered;
  while (!levels.empty()) {
    Level& level = levels.back();
    const int folder = level.folder.get();
    if (level.entries.empty()) {
      const std::string emptied = std::move(level.name);
      levels.pop_back();
      const int above = levels.empty() ? parent : levels.back().folder.get();
      if (::unlinkat(above, emptied.c_str(), AT_REMOVEDIR) != 0) return err(os_error_text(errno));
      continue;
    }
    const auto [entry, is_dir] = std::move(level.entries.back());
    level.entries.pop_back();
    if (is_dir) {
      if (auto entered = enter(folder, entry); !entered) return entered;
    } else if (::unlinkat(folder, entry.c_str(), 0) != 0) {
      return err(os_error_text(errno));
    }
  }
  return {};
}

// Puts `content` in place of `name` in `folder` through a new file beside it that is flushed and
// renamed over it: a write that fails half-way, or a crash, leaves the old content whole, and a
// late error from the file system is reported instead of lost. An existing file keeps its
// permissions, and one that may not be written is not replaced.
Result<void> replace_in(int folder, const std::string& name, std::string_view content) {
  struct stat old {};
  const bool replacing =
      ::fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
  if (replacing && ::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0) return err(os_error_text(errno));

  static std::atomic<unsigned long> counter{0};
  // Short, and hidden from listings: a name near the length limit still gets its temporary file.
  const std::string temporary =
      ".tolvane-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + ".tmp";
  UniqueFd fd(
      ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!fd) return err(os_error_text(errno));
  auto fail = [&](std::string text) -> Result<void> {
    fd.reset();
    ::unlinkat(folder, temporary.c_str(), 0);
    return err(std::move(text));
  };
  if (auto written = write_all(fd.get(), content); !written) return fail(written.error());
  if (replacing && ::fchmod(fd.get(), old.st_mode & 07777) != 0) return fail(os_error_text(errno));
  if (::fsync(fd.get()) != 0) return fail(os_error_text(errno));
  if (const int closed = fd.close(); closed != 0) return fail(os_error_text(closed));
  if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) return fail(os_error_text(errno));
  return {};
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
  // The place of a linked folder is the folder above it, outside: nothing is made there.
  if (target->is_workspace_root()) return err("Failed to write file: " + os_error_text(EISDIR));
  auto place = open_place(*target, Missing::Create);
  if (!place) return err("Failed to create directory: " + place.error());
  if (auto written = replace_in(place->folder.get(), place->name, content); !written) {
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
