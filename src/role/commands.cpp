/*
 * Connects the page to the role store and turns icons from data URLs into files and back. The role
 * commands open a store, pass its error on if that fails, and otherwise return what the store
 * answers. Saving an icon yields a reference relative to the per-user folder, which reading
 * resolves against that same folder. No command suspends while it works, so its disk access blocks
 * the thread running it.
 */
#include "role/commands.hpp"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "role/files.hpp"
#include "role/manager.hpp"
#include "role/path_rules.hpp"
#include "types/excerpt.hpp"
#include "utils/base64.hpp"
#include "utils/paths.hpp"

namespace tol_vane_desktop_lib::role {
namespace fs = std::filesystem;

namespace {

// The decoder only says no; the page's message says where the text went wrong.
std::string base64_fault(std::string_view text) {
  // Called only for text the decoder refused. "abcde" gives "invalid length 5"; "ab*d" passes the
  // length test and gives "invalid byte 42 at offset 2".
  if (text.size() % 4 != 0) return "invalid length " + std::to_string(text.size());
  constexpr std::string_view kSymbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
  const auto bad = text.find_first_not_of(kSymbols);
  if (bad != text.npos) {
    return "invalid byte " + std::to_string(static_cast<unsigned char>(text[bad])) + " at offset " +
           std::to_string(bad);
  }
  // "=" counts as a symbol above, so text with a misplaced one, such as "ab=c", ends up here.
  return "invalid padding";
}

// Only the data URL's header decides; the bytes are not examined.
std::string_view icon_extension(std::string_view header) {
  // A header that names neither type, such as "data:image/webp;base64", is stored as png too.
  if (header.find("png") != header.npos) return "png";
  if (header.find("jpg") != header.npos || header.find("jpeg") != header.npos) return "jpg";
  return "png";
}

// Case matters: "x.JPG" is answered as PNG.
std::string_view media_type(std::string_view icon_path) {
  if (icon_path.ends_with(".jpg") || icon_path.ends_with(".jpeg")) return "image/jpeg";
  return "image/png";
}

}  // namespace

Task<Result<std::vector<CustomRole>>> get_custom_roles() {
  auto store = open_role_store();
  if (!store) co_return err(store.error());
  co_return store->get_all_roles();
}

Task<Result<std::optional<CustomRole>>> get_custom_role(std::string id) {
  auto store = open_role_store();
  if (!store) co_return err(store.error());
  // A role whose config cannot be read or parsed also comes back as null; only opening the store
  // gives an error.
  co_return store->get_role_by_id(id);
}

Task<Result<CustomRole>> create_custom_role(CustomRole role) {
  auto store = open_role_store();
  if (!store) co_return err(store.error());
  co_return store->create_role(std::move(role));
}

Task<Result<CustomRole>> update_custom_role(std::string id, CustomRole role) {
  auto store = open_role_store();
  if (!store) co_return err(store.error());
  co_return store->update_role(id, std::move(role));
}

Task<Result<void>> delete_custom_role(std::string id) {
  auto store = open_role_store();
  if (!store) co_return err(store.error());
  co_return store->delete_role(id);
}

Task<Result<std::string>> save_role_icon(std::string role_id, std::string image_data) {
  // Exactly one comma, so the split into header and payload is unambiguous. Both views point into
  // image_data, which the coroutine holds by value until it ends.
  if (std::count(image_data.begin(), image_data.end(), ',') != 1) co_return err("无效的图片数据格式");
  const auto comma = image_data.find(',');
  const std::string_view header = std::string_view(image_data).substr(0, comma);
  const std::string_view payload = std::string_view(image_data).substr(comma + 1);

  const auto bytes = utils::base64_decode(payload);
  if (!bytes) co_return err("Base64解码失败: " + base64_fault(payload));
  const std::string file_name = "icon." + std::string(icon_extension(header));
  // Tested before the store is opened, so a bad id creates no folder on disk.
  if (!is_plain_folder_name(role_id)) co_return err(invalid_role_id(role_id));

  auto store = open_role_store();
  if (!store) co_return err(store.error());
  if (auto saved = store->save_icon(role_id, file_name, *bytes); !saved) co_return err(saved.error());
  co_return "role/user/" + role_id + "/" + file_name;
}

Task<Result<std::string>> read_role_icon(std::string icon_path) {
  const auto per_user = utils::per_user_dir();
  if (!per_user) co_return err("无法获取用户主目录");
  const auto file = icon_reference_file(*per_user, icon_path);
  if (!file) co_return err("图标文件不存在: " + excerpt(icon_path));
  auto opened = open_for_reading(*file);
  if (!opened) co_return err("读取图标失败: " + opened.error());
  // Tested on the descriptor that is read next: opening follows links, so the path alone does not
  // show where the file really lies.
  if (!opened_within(opened->get(), *per_user)) co_return err("图标文件不存在: " + excerpt(icon_path));
  // A folder passes the open and fails here with the read error.
  auto bytes = read_all(opened->get());
  if (!bytes) co_return err("读取图标失败: " + bytes.error());
  co_return "data:" + std::string(media_type(icon_path)) + ";base64," + utils::base64_encode(*bytes);
}

}  // namespace tol_vane_desktop_lib::role
