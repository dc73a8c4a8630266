#include "role/path_rules.hpp"

#include <algorithm>
#include <string>
#include <system_error>

#include "types/excerpt.hpp"

namespace tol_vane_desktop_lib::role {
namespace fs = std::filesystem;

bool is_plain_folder_name(std::string_view id) {
  return !id.empty() && id != "." && id != ".." && id.find_first_of(std::string_view("/\\\0", 3)) == id.npos;
}

std::string invalid_role_id(std::string_view id) { return "无效的角色ID: " + excerpt(id); }

namespace {

// `file` lies below `base`, both real paths; `base` itself does not count.
bool lies_below(const fs::path& base, const fs::path& file) {
  auto [base_end, file_at] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
  return base_end == base.end() && file_at != file.end();
}

}  // namespace

std::optional<fs::path> icon_reference_file(const fs::path& per_user_dir, std::string_view reference) {
  if (reference.empty() || reference.find('\0') != reference.npos) return std::nullopt;
  const fs::path relative(reference);
  if (relative.has_root_path()) return std::nullopt;
  if (std::any_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; })) {
    return std::nullopt;
  }

  // Links are resolved on both sides: the per-user folder may itself be a link, but nothing inside it
  // may lead elsewhere.
  std::error_code ec;
  const fs::path base = fs::canonical(per_user_dir, ec);
  if (ec) return std::nullopt;
  const fs::path file = fs::canonical(per_user_dir / relative, ec);
  if (ec) return std::nullopt;
  if (!lies_below(base, file)) return std::nullopt;
  return file;
}

bool opened_within(int fd, const fs::path& per_user_dir) {
  std::error_code ec;
  const fs::path base = fs::canonical(per_user_dir, ec);
  if (ec) return false;
  // Where the kernel says the open file is; a file deleted since reads "... (deleted)" and fails.
  const fs::path opened = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  return !ec && lies_below(base, opened);
}

}  // namespace tol_vane_desktop_lib::role
