#include "role/migration.hpp"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "role/files.hpp"
#include "role/manager.hpp"
#include "role/path_rules.hpp"
#include "utils/paths.hpp"

namespace tol_vane_desktop_lib::role {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLegacyIconPrefix = "role-icons/";

void print_line(std::FILE* stream, const std::string& line) {
  std::fputs((line + "\n").c_str(), stream);
  std::fflush(stream);
}

// A path the way a debug print shows it: in double quotes, quote and backslash escaped.
std::string quoted(const fs::path& path) {
  std::string text = "\"";
  for (char c : path.string()) {
    if (c == '"' || c == '\\') text += '\\';
    text += c;
  }
  return text + "\"";
}

// The old icon's extension, "png" when it has none.
std::string legacy_extension(std::string_view icon) {
  std::string extension = fs::path(icon).extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  return extension.empty() ? "png" : extension;
}

// Stores one old role and copies its icon beside it. A role already stored is left as it is.
Result<void> migrate_role(const RoleManager& store, const fs::path& per_user, const CustomRole& role) {
  if (store.get_role_by_id(role.id)) return {};
  auto created = store.create_role(role);
  if (!created) return err(created.error());

  if (!role.icon.starts_with(kLegacyIconPrefix)) return {};
  // The same rule as the page's icon reads: a crafted old file names no file outside the per-user
  // folder, so it cannot copy one into an icon that the page then reads back.
  const auto source = icon_reference_file(per_user, role.icon);
  if (!source) return {};

  const std::string file_name = "icon." + legacy_extension(role.icon);
  const auto target = store.get_role_icon_path(role.id, file_name);
  if (!target) return err("复制图标失败: " + invalid_role_id(role.id));
  auto opened = open_for_reading(*source);
  if (!opened) return err("复制图标失败: " + opened.error());
  if (!opened_within(opened->get(), per_user)) return {};
  auto bytes = read_all(opened->get());
  if (!bytes) return err("复制图标失败: " + bytes.error());
  if (auto copied = replace_file(*target, *bytes); !copied) return err("复制图标失败: " + copied.error());

  CustomRole moved = role;
  moved.icon = "role/user/" + role.id + "/" + file_name;
  if (auto updated = store.update_role(role.id, std::move(moved)); !updated) return err(updated.error());
  return {};
}

}  // namespace

Result<void> migrate_legacy_roles() {
  const auto per_user = utils::per_user_dir();
  if (!per_user) return err("无法获取用户主目录");
  const fs::path legacy = *per_user / "custom-roles.json";
  std::error_code ec;
  if (!fs::exists(legacy, ec)) return {};

  print_line(stdout, "[Role Migration] 发现旧的角色配置文件，开始迁移...");
  // Until the file parses it stays where it is, and the next start tries again.
  auto text = read_utf8(legacy);
  if (!text) return err("读取旧配置失败: " + text.error());
  auto config = parse_custom_roles_config(*text);
  if (!config) return err("解析旧配置失败: " + config.error());

  if (config->roles.empty()) {
    print_line(stdout, "[Role Migration] 没有需要迁移的角色");
    fs::remove(legacy, ec);
    if (ec) return err("删除旧配置文件失败: " + ec.message());
    return {};
  }

  auto store = open_role_store();
  if (!store) return err(store.error());

  int migrated = 0;
  int failed = 0;
  for (const CustomRole& role : config->roles) {
    if (auto moved = migrate_role(*store, *per_user, role)) {
      ++migrated;
      print_line(stdout, "[Role Migration] ✓ 迁移角色: " + role.name + " (" + role.id + ")");
    } else {
      ++failed;
      print_line(stderr, "[Role Migration] ✗ 迁移失败: " + role.name + " - " + moved.error());
    }
  }
  print_line(stdout, "[Role Migration] 迁移完成: 成功 " + std::to_string(migrated) + ", 失败 " +
                         std::to_string(failed));

  // Made whatever the counts say: roles that failed are not tried again.
  const fs::path backup = *per_user / "custom-roles.json.backup";
  fs::rename(legacy, backup, ec);
  if (ec) return err("备份旧配置文件失败: " + ec.message());
  print_line(stdout, "[Role Migration] 旧配置已备份到: " + quoted(backup));
  return {};
}

}  // namespace tol_vane_desktop_lib::role
