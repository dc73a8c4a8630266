#include "system/token.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "types/json.hpp"
#include "utils/file_io.hpp"
#include "utils/path_exists.hpp"
#include "utils/paths.hpp"

namespace tol_vane_desktop_lib::system::token {
namespace fs = std::filesystem;
namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

// Only a folder this creates gets the private mode; one that is already there keeps the mode its
// owner gave it (the file inside is private either way).
Result<void> ensure_folder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder.parent_path(), ec);
  if (ec) return err(ec.message());
  if (::mkdir(folder.c_str(), kFolderMode) == 0) return {};
  const int failure = errno;
  if (failure == EEXIST && fs::is_directory(folder, ec)) return {};
  return err(utils::os_error_text(failure));
}

}  // namespace

Result<fs::path> token_file_path(const std::optional<fs::path>& home) {
  if (!home) return err("无法获取用户主目录");
  return *home / ".tolvane" / "token.json";
}

Result<fs::path> get_token_file_path() { return token_file_path(utils::home_dir()); }

std::string token_file_text(std::string_view token) {
  Json object = Json::object();
  object["token"] = std::string(token);
  // The page's text arrives as parsed JSON, so it is valid UTF-8; a stray byte is replaced rather
  // than refusing the sign-in.
  return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Result<void> write_token_file_in(const std::optional<fs::path>& home, std::string_view token) {
  auto path = token_file_path(home);
  if (!path) return err(path.error());
  if (auto folder = ensure_folder(path->parent_path()); !folder)
    return err("创建目录失败: " + folder.error());
  if (auto written = utils::replace_file(*path, token_file_text(token), kFileMode); !written) {
    return err("写入 token 文件失败: " + written.error());
  }
  return {};
}

Result<void> clear_token_file_in(const std::optional<fs::path>& home) {
  auto path = token_file_path(home);
  if (!path) return err(path.error());
  if (!utils::path_exists(*path)) return {};
  if (auto written = utils::replace_file(*path, token_file_text(""), kFileMode); !written) {
    return err("清除 token 文件失败: " + written.error());
  }
  return {};
}

Result<void> write_token_file(std::string token) { return write_token_file_in(utils::home_dir(), token); }

Result<void> clear_token_file() { return clear_token_file_in(utils::home_dir()); }

}  // namespace tol_vane_desktop_lib::system::token
