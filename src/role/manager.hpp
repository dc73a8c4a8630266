#pragma once
// The one reader and writer of the role folders: <home>/.tol-vane/role/user/<id>/ with config.json,
// SOUL.md (the prompt) and the icon. It keeps nothing but the folder's path; every call goes to
// the disk, and callers make a fresh one per operation.
#include <filesystem>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "role/types.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::role {

// <home>/.tol-vane/role/user; nothing is created.
Result<std::filesystem::path> get_roles_dir();

class RoleManager {
 public:
  explicit RoleManager(std::filesystem::path roles_dir) : roles_dir_(std::move(roles_dir)) {}

  const std::filesystem::path& roles_dir() const { return roles_dir_; }

  // Creates the roles folder with its parents.
  Result<void> initialize() const;

  // Both timestamps become the current second, whatever the caller sent.
  Result<CustomRole> create_role(CustomRole role) const;
  // Keeps the stored `created_at` of `id`; writes under the role's own `id`.
  Result<CustomRole> update_role(std::string_view id, CustomRole role) const;
  // Removes the role folder with everything in it.
  Result<void> delete_role(std::string_view id) const;

  // Newest `created_at` first; equal times keep the folder listing's order. Folders that do not
  // load are left out.
  Result<std::vector<CustomRole>> get_all_roles() const;
  std::optional<CustomRole> get_role_by_id(std::string_view id) const;

  // config.json with the prompt of SOUL.md when there is one.
  Result<CustomRole> load_role_config(std::string_view id) const;
  // config.json with an empty prompt, then SOUL.md, each written whole before either replaces
  // the old one. A role folder made by a save that fails is removed again.
  Result<void> save_role_config(const CustomRole& role) const;

  // The icon `file_name` in the role folder of `id`, which is made when missing (the page may save
  // the icon before the role) and removed again when the write fails.
  Result<void> save_icon(std::string_view id, std::string_view file_name, std::span<const std::uint8_t> bytes) const;

  // <roles_dir>/<id>/<file_name>; nothing when either is not a plain folder or file name.
  std::optional<std::filesystem::path> get_role_icon_path(std::string_view id, std::string_view file_name) const;

 private:
  // The only place where an id becomes a path.
  std::optional<std::filesystem::path> role_dir(std::string_view id) const;

  std::filesystem::path roles_dir_;
};

// What every role command and the migration start with: the roles folder, initialized.
Result<RoleManager> open_role_store();

}  // namespace tol_vane_desktop_lib::role
