#include "role/manager.hpp"

#include <algorithm>
#include <chrono>
#include <string>
#include <system_error>

#include "role/files.hpp"
#include "role/path_rules.hpp"
#include "types/excerpt.hpp"
#include "utils/file_io.hpp"
#include "utils/paths.hpp"
#include "utils/text.hpp"

namespace tol_vane_desktop_lib::role {
namespace fs = std::filesystem;

namespace {

constexpr const char* kConfigFile = "config.json";
constexpr const char* kPromptFile = "SOUL.md";

std::int64_t now_seconds() {
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  return now.time_since_epoch().count();
}

// Links followed; any fault reading the metadata counts as "not there".
bool is_there(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

std::string not_found(std::string_view id) { return "角色不存在: " + excerpt(id); }

}  // namespace

Result<fs::path> get_roles_dir() {
  auto per_user = utils::per_user_dir();
  if (!per_user) return err("无法获取用户主目录");
  return *per_user / "role" / "user";
}

Result<RoleManager> open_role_store() {
  auto dir = get_roles_dir();
  if (!dir) return err(dir.error());
  RoleManager manager(std::move(*dir));
  if (auto ready = manager.initialize(); !ready) return err(ready.error());
  return manager;
}

std::optional<fs::path> RoleManager::role_dir(std::string_view id) const {
  if (!is_plain_folder_name(id)) return std::nullopt;
  return roles_dir_ / fs::path(id);
}

Result<void> RoleManager::initialize() const {
  std::error_code ec;
  fs::create_directories(roles_dir_, ec);
  if (ec) return err("创建角色目录失败: " + ec.message());
  return {};
}

Result<CustomRole> RoleManager::load_role_config(std::string_view id) const {
  const auto dir = role_dir(id);
  if (!dir || !is_there(*dir / kConfigFile)) return err("角色配置不存在: " + excerpt(id));

  auto text = read_utf8(*dir / kConfigFile);
  if (!text) return err("读取角色配置失败: " + text.error());
  auto role = parse_custom_role(*text);
  if (!role) return err("解析角色配置失败: " + role.error());

  // The prompt file wins over config.json, also when it is empty: people edit it by hand.
  if (const fs::path prompt = *dir / kPromptFile; is_there(prompt)) {
    auto prompt_text = read_utf8(prompt);
    if (!prompt_text) return err("读取 SOUL.md 失败: " + prompt_text.error());
    role->system_prompt = std::move(*prompt_text);
  }
  return role;
}

Result<void> RoleManager::save_role_config(const CustomRole& role) const {
  const auto dir = role_dir(role.id);
  if (!dir) return err(invalid_role_id(role.id));

  // A folder this call makes is removed again when the save fails, so that no half-made role
  // blocks its id; in a folder that was there, no file is replaced before all are written.
  std::error_code ec;
  const bool made = !fs::exists(fs::symlink_status(*dir, ec));
  auto fail = [&](std::string text) -> Result<void> {
    if (made) {
      std::error_code ignored;
      fs::remove_all(*dir, ignored);
    }
    return err(std::move(text));
  };
  fs::create_directories(*dir, ec);
  if (ec) return fail("创建角色目录失败: " + ec.message());

  CustomRole stored = role;
  stored.system_prompt.clear();
  auto text = config_file_text(stored);
  if (!text) return fail("序列化角色配置失败: " + text.error());
  auto config = utils::StagedFile::write(*dir / kConfigFile, *text);
  if (!config) return fail("写入角色配置失败: " + config.error());

  // An emptied prompt empties an existing SOUL.md, so that it no longer wins over config.json;
  // a role that never had a prompt gets no file.
  const fs::path prompt_path = *dir / kPromptFile;
  std::optional<utils::StagedFile> prompt;
  if (!role.system_prompt.empty() || is_there(prompt_path)) {
    auto staged = utils::StagedFile::write(prompt_path, role.system_prompt);
    if (!staged) return fail("写入 SOUL.md 失败: " + staged.error());
    prompt.emplace(std::move(staged).value());
  }
  if (auto placed = config->commit(); !placed) return fail("写入角色配置失败: " + placed.error());
  if (prompt) {
    if (auto placed = prompt->commit(); !placed) return fail("写入 SOUL.md 失败: " + placed.error());
  }
  return {};
}

Result<void> RoleManager::save_icon(std::string_view id, std::string_view file_name,
                                    std::span<const std::uint8_t> bytes) const {
  const auto target = get_role_icon_path(id, file_name);
  if (!target) return err(invalid_role_id(id));
  const fs::path dir = target->parent_path();
  std::error_code ec;
  const bool made = !fs::exists(fs::symlink_status(dir, ec));
  fs::create_directories(dir, ec);
  if (ec) return err("创建角色目录失败: " + ec.message());
  if (auto written = replace_file(*target, bytes); !written) {
    if (made) fs::remove_all(dir, ec);
    return err("保存图标失败: " + written.error());
  }
  return {};
}

Result<CustomRole> RoleManager::create_role(CustomRole role) const {
  const auto dir = role_dir(role.id);
  if (!dir) return err(invalid_role_id(role.id));
  // Anything by that name counts, a dangling link too: writing through it would leave the folder.
  std::error_code ec;
  if (fs::exists(fs::symlink_status(*dir, ec))) return err("角色ID已存在: " + excerpt(role.id));

  role.created_at = now_seconds();
  role.updated_at = role.created_at;
  if (auto saved = save_role_config(role); !saved) return err(saved.error());
  return role;
}

Result<CustomRole> RoleManager::update_role(std::string_view id, CustomRole role) const {
  if (!is_plain_folder_name(role.id)) return err(not_found(role.id));
  const auto stored = get_role_by_id(id);
  if (!stored) return err(not_found(id));

  role.created_at = stored->created_at;
  role.updated_at = now_seconds();
  if (auto saved = save_role_config(role); !saved) return err(saved.error());
  return role;
}

Result<void> RoleManager::delete_role(std::string_view id) const {
  const auto dir = role_dir(id);
  if (!dir || !is_there(*dir)) return err(not_found(id));
  std::error_code ec;
  fs::remove_all(*dir, ec);
  if (ec) return err("删除角色目录失败: " + ec.message());
  return {};
}

std::optional<CustomRole> RoleManager::get_role_by_id(std::string_view id) const {
  const auto dir = role_dir(id);
  if (!dir || !is_there(*dir)) return std::nullopt;
  auto role = load_role_config(id);
  if (!role) return std::nullopt;
  return std::move(*role);
}

Result<std::vector<CustomRole>> RoleManager::get_all_roles() const {
  std::vector<CustomRole> roles;
  if (!is_there(roles_dir_)) return roles;

  std::error_code ec;
  fs::directory_iterator listing(roles_dir_, ec);
  if (ec) return err("读取角色目录失败: " + ec.message());
  // A fault while stepping ends the listing with what was read so far.
  for (; !ec && listing != fs::directory_iterator(); listing.increment(ec)) {
    std::error_code entry_ec;
    if (!listing->is_directory(entry_ec)) continue;
    // A name that is not UTF-8 cannot be the id of a role: ids are JSON text.
    const std::string name = listing->path().filename().string();
    if (!utils::is_valid_utf8(name)) continue;
    if (auto role = load_role_config(name)) roles.push_back(std::move(*role));
  }

  std::stable_sort(roles.begin(), roles.end(),
                   [](const CustomRole& a, const CustomRole& b) { return a.created_at > b.created_at; });
  return roles;
}

std::optional<fs::path> RoleManager::get_role_icon_path(std::string_view id, std::string_view file_name) const {
  const auto dir = role_dir(id);
  if (!dir || !is_plain_folder_name(file_name)) return std::nullopt;
  return *dir / fs::path(file_name);
}

}  // namespace tol_vane_desktop_lib::role
