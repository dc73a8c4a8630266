#include "workspace/containment.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "workspace/folder_list.hpp"

namespace tol_vane_desktop_lib::workspace {
namespace fs = std::filesystem;

namespace {

// As the kernel's own limit on links followed in one lookup.
constexpr int kMaxLinks = 40;

// The components of `path` without empty and "." ones.
std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  return parts;
}

std::string join(const std::vector<std::string>& parts) {
  if (parts.empty()) return "/";
  std::string text;
  for (const auto& part : parts) {
    text += '/';
    text += part;
  }
  return text;
}

std::optional<std::string> read_link(const std::string& path) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return std::nullopt;
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

// Whether `path` is `root` or lies below it by whole components; both are real, normalised paths.
bool lies_within(std::string_view path, std::string_view root) {
  if (root == "/") return true;
  return path.starts_with(root) && (path.size() == root.size() || path[root.size()] == '/');
}

}  // namespace

namespace {

// The real location of `path`, as resolve(); every link met on the way is added to `links` by
// its own real location.
std::optional<std::string> walk_links(std::string_view path, FinalLink final_link,
                                      std::vector<std::string>* links) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
  std::string absolute(path);
  if (path.front() != '/') {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    if (ec) return std::nullopt;
    absolute = cwd.string() + "/" + absolute;
  }

  // Still to walk, last component first; a link's target is pushed in front of what follows it.
  std::vector<std::string> pending = components(absolute);
  std::reverse(pending.begin(), pending.end());
  std::vector<std::string> real;
  std::size_t missing = 0;  // trailing components of `real` that do not exist
  int followed = 0;
  while (!pending.empty()) {
    std::string part = std::move(pending.back());
    pending.pop_back();
    if (part == "..") {
      // Every component of `real` is a real folder, so its lexical parent is the physical one.
      if (!real.empty()) real.pop_back();
      if (missing > 0) --missing;
      continue;
    }
    const bool last = pending.empty();
    if (missing > 0 || (last && final_link == FinalLink::Keep)) {
      real.push_back(std::move(part));
      if (missing > 0) ++missing;
      continue;
    }
    const std::string candidate = join(real) + (real.empty() ? "" : "/") + part;
    struct stat info {};
    if (::lstat(candidate.c_str(), &info) != 0) {
      // Whatever stops the lookup here, nothing below exists for us: the rest is kept as written.
      real.push_back(std::move(part));
      missing = 1;
      continue;
    }
    if (!S_ISLNK(info.st_mode)) {
      real.push_back(std::move(part));
      continue;
    }
    if (++followed > kMaxLinks) return std::nullopt;
    if (links != nullptr) links->push_back(candidate);
    const auto target = read_link(candidate);
    if (!target || target->empty()) return std::nullopt;
    if (target->front() == '/') real.clear();
    auto spliced = components(*target);
    pending.insert(pending.end(), spliced.rbegin(), spliced.rend());
  }
  return join(real);
}

// The folder at the real path `path`, opened from "/" down, never through a link, with `flags`.
Result<UniqueFd> open_real(const fs::path& path, int flags);

// Whether `fd` is the folder `device` and `inode` name.
bool is_folder(int fd, std::uint64_t device, std::uint64_t inode) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_dev == device && info.st_ino == inode;
}

// Whether the folder recorded in `folder` still stands at its path.
bool still_there(const LinkedFolder& folder) {
  auto opened = open_real(folder.path, O_PATH);
  return opened && is_folder(opened->get(), folder.device, folder.inode);
}

}  // namespace

std::optional<fs::path> resolve(std::string_view path, FinalLink final_link) {
  auto real = walk_links(path, final_link, nullptr);
  if (!real) return std::nullopt;
  return fs::path(std::move(*real));
}

std::variant<LinkedFolder, LinkRefusal> link_folder(std::string_view path,
                                                    const std::vector<LinkedFolder>& linked) {
  if (!path.starts_with('/')) return LinkRefusal::Relative;
  std::vector<std::string> links;
  const auto real = walk_links(path, FinalLink::Follow, &links);
  if (!real) return LinkRefusal::NotAFolder;
  for (const auto& link : links) {
    for (const auto& folder : linked) {
      if (lies_within(link, folder.path)) return LinkRefusal::InnerLink;
    }
  }
  auto opened = open_real(*real, O_PATH);
  struct stat info {};
  if (!opened || ::fstat(opened->get(), &info) != 0 || !S_ISDIR(info.st_mode)) return LinkRefusal::NotAFolder;
  return LinkedFolder{*real, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

bool record_unlinked(WorkspaceConfig& config) {
  // Where every entry lies: as recorded, or, for one without a record, where its path leads now.
  std::vector<LinkedFolder> places;
  for (const auto& folder : config.folders) {
    if (folder.linked) {
      places.push_back(*folder.linked);
    } else {
      places.push_back(LinkedFolder{walk_links(folder.path, FinalLink::Follow, nullptr).value_or(""), 0, 0});
    }
  }
  bool recorded = false;
  for (std::size_t i = 0; i < config.folders.size(); ++i) {
    auto& folder = config.folders[i];
    if (folder.linked || !folder.path.starts_with('/')) continue;
    std::vector<LinkedFolder> others;
    for (std::size_t j = 0; j < places.size(); ++j) {
      if (j != i && !places[j].path.empty()) others.push_back(places[j]);
    }
    auto outcome = link_folder(folder.path, others);
    if (auto* linked = std::get_if<LinkedFolder>(&outcome)) {
      folder.linked = *linked;
      recorded = true;
    }
  }
  return recorded;
}

std::optional<GuardedPath> contain(std::string_view path, FinalLink final_link,
                                   const std::vector<LinkedFolder>& folders) {
  if (folders.empty()) return std::nullopt;
  const auto target = walk_links(path, final_link, nullptr);
  if (!target) return std::nullopt;

  // Innermost first: the first folder that holds the path and still stands where it was linked.
  std::vector<const LinkedFolder*> holding;
  for (const auto& folder : folders) {
    if (lies_within(*target, folder.path)) holding.push_back(&folder);
  }
  std::stable_sort(holding.begin(), holding.end(),
                   [](const LinkedFolder* a, const LinkedFolder* b) { return a->path.size() > b->path.size(); });
  for (const LinkedFolder* folder : holding) {
    if (!still_there(*folder)) continue;
    const std::string_view rest = std::string_view(*target).substr(folder->path == "/" ? 0 : folder->path.size());
    return GuardedPath{fs::path(folder->path), components(rest), folder->device, folder->inode};
  }
  return std::nullopt;
}

std::optional<GuardedPath> guard(std::string_view path, FinalLink final_link) {
  auto config = load_config();
  const auto unrecorded = [](const WorkspaceFolder& folder) { return !folder.linked; };
  if (std::any_of(config.folders.begin(), config.folders.end(), unrecorded)) {
    // Recorded once, by the first use after an upgrade; a save that fails is tried again next time.
    std::lock_guard lock(folder_list_lock());
    config = load_config();
    if (record_unlinked(config)) (void)save_config(config);
  }
  std::vector<LinkedFolder> folders;
  for (auto& folder : config.folders) {
    if (folder.linked) folders.push_back(std::move(*folder.linked));
  }
  return contain(path, final_link, folders);
}

namespace {

// Opens `name` below `folder` as a folder, never through a link (O_DIRECTORY | O_NOFOLLOW refuses a
// link with ENOTDIR or ELOOP), making it first when asked.
Result<UniqueFd> step(int folder, const std::string& name, Missing missing, int flags) {
  const int all = flags | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  UniqueFd next(::openat(folder, name.c_str(), all));
  if (!next && errno == ENOENT && missing == Missing::Create) {
    if (::mkdirat(folder, name.c_str(), 0777) != 0 && errno != EEXIST) return err(os_error_text(errno));
    next = UniqueFd(::openat(folder, name.c_str(), all));
  }
  if (!next) return err(os_error_text(errno));
  return next;
}

// Opens the real folder `path` from "/" down, never through a link, with `flags`. The linked
// folder itself may lie inside another one: swapped for a link after the check, it ends the walk.
Result<UniqueFd> open_real(const fs::path& path, int flags) {
  const auto parts = components(path.native());
  UniqueFd current(::open("/", (parts.empty() ? flags : O_PATH) | O_DIRECTORY | O_CLOEXEC));
  if (!current) return err(os_error_text(errno));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    auto next = step(current.get(), parts[i], Missing::Fail, i + 1 == parts.size() ? flags : O_PATH);
    if (!next) return err(next.error());
    current = std::move(next).value();
  }
  return current;
}

// Walks from the linked folder down the first `depth` components; the last folder is opened with
// `flags`.
Result<UniqueFd> walk(const GuardedPath& target, std::size_t depth, Missing missing, int flags) {
  auto root = open_real(target.root, depth == 0 ? flags : O_PATH);
  if (!root) return err(root.error());
  if (!is_folder(root->get(), target.device, target.inode)) return err(os_error_text(ENOENT));
  UniqueFd current = std::move(root).value();
  for (std::size_t i = 0; i < depth; ++i) {
    auto next = step(current.get(), target.below[i], missing, i + 1 == depth ? flags : O_PATH);
    if (!next) return err(next.error());
    current = std::move(next).value();
  }
  return current;
}

}  // namespace

Result<UniqueFd> open_folder(const GuardedPath& target, Missing missing, int flags) {
  return walk(target, target.below.size(), missing, flags);
}

Result<Place> open_place(const GuardedPath& target, Missing missing) {
  if (target.below.empty()) {
    auto above = open_real(target.root.parent_path(), O_PATH);
    if (!above) return err(above.error());
    const std::string name = target.root.filename().string();
    struct stat info {};
    if (::fstatat(above->get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_dev != target.device || info.st_ino != target.inode) {
      return err(os_error_text(ENOENT));
    }
    return Place{std::move(above).value(), name};
  }
  auto folder = walk(target, target.below.size() - 1, missing, O_PATH);
  if (!folder) return err(folder.error());
  return Place{std::move(folder).value(), target.below.back()};
}

}  // namespace tol_vane_desktop_lib::workspace
