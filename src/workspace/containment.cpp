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

std::optional<fs::path> resolve(std::string_view path, FinalLink final_link) {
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
    const auto target = read_link(candidate);
    if (!target || target->empty()) return std::nullopt;
    if (target->front() == '/') real.clear();
    auto spliced = components(*target);
    pending.insert(pending.end(), spliced.rbegin(), spliced.rend());
  }
  return fs::path(join(real));
}

std::optional<GuardedPath> contain(std::string_view path, FinalLink final_link,
                                   const std::vector<std::string>& folders) {
  if (folders.empty()) return std::nullopt;
  const auto target = resolve(path, final_link);
  if (!target) return std::nullopt;
  const std::string& text = target->native();

  std::optional<GuardedPath> best;
  for (const auto& folder : folders) {
    const auto root = resolve(folder, FinalLink::Follow);
    if (!root) continue;
    const std::string& prefix = root->native();
    if (!lies_within(text, prefix) || (best && best->root.native().size() >= prefix.size())) continue;
    best = GuardedPath{*root, components(std::string_view(text).substr(prefix == "/" ? 0 : prefix.size()))};
  }
  return best;
}

std::optional<GuardedPath> guard(std::string_view path, FinalLink final_link) {
  std::vector<std::string> folders;
  for (auto& folder : load_config().folders) folders.push_back(std::move(folder.path));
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

// Walks from the root down the first `depth` components; the last folder is opened with `flags`.
Result<UniqueFd> walk(const GuardedPath& target, std::size_t depth, Missing missing, int flags) {
  auto root = open_real(target.root, depth == 0 ? flags : O_PATH);
  if (!root) return err(root.error());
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
    return Place{std::move(above).value(), target.root.filename().string()};
  }
  auto folder = walk(target, target.below.size() - 1, missing, O_PATH);
  if (!folder) return err(folder.error());
  return Place{std::move(folder).value(), target.below.back()};
}

}  // namespace tol_vane_desktop_lib::workspace
