#include "services/desktop/path_service.hpp"

#include <array>
#include <filesystem>
#include <system_error>

#include "services/desktop/known_dirs.hpp"
#include "services/desktop/path_text.hpp"
#include "services/desktop/service_table.hpp"
#include "types/excerpt.hpp"

namespace tol_vane_desktop_lib::services {
namespace {

Result<Json> basename(const PathService&, const CallArgs& args) {
  auto path = args.text("path");
  if (!path) return err(path.error());
  auto ext = args.optional_text("ext");
  if (!ext) return err(ext.error());
  auto name = path_text::file_name(*path);
  if (!name) return err("Couldn't get the base name of \"" + excerpt(*path) + "\"");
  if (*ext && !(*ext)->empty() && name->size() > (*ext)->size() && name->ends_with(**ext)) {
    name->resize(name->size() - (*ext)->size());
  }
  return Json(*name);
}

Result<Json> dirname(const PathService&, const CallArgs& args) {
  auto path = args.text("path");
  if (!path) return err(path.error());
  auto parent = path_text::parent(*path);
  if (!parent) return err("Couldn't get the parent directory of \"" + excerpt(*path) + "\"");
  return Json(*parent);
}

Result<Json> extname(const PathService&, const CallArgs& args) {
  auto path = args.text("path");
  if (!path) return err(path.error());
  auto ext = path_text::extension(*path);
  if (!ext) return err("Couldn't get the extension of \"" + excerpt(*path) + "\"");
  return Json(*ext);
}

Result<Json> is_absolute(const PathService&, const CallArgs& args) {
  auto path = args.text("path");
  if (!path) return err(path.error());
  return Json(path_text::is_absolute(*path));
}

Result<Json> join(const PathService&, const CallArgs& args) {
  auto paths = args.text_list("paths");
  if (!paths) return err(paths.error());
  return Json(path_text::join(*paths));
}

Result<Json> normalize(const PathService&, const CallArgs& args) {
  auto path = args.text("path");
  if (!path) return err(path.error());
  return Json(path_text::normalize(*path));
}

Result<Json> resolve(const PathService&, const CallArgs& args) {
  auto paths = args.text_list("paths");
  if (!paths) return err(paths.error());
  std::error_code ec;
  const auto cwd = std::filesystem::current_path(ec);
  if (ec) return err("Couldn't read the current directory: " + ec.message());
  return Json(path_text::resolve(*paths, cwd.string()));
}

Result<Json> resolve_directory(const PathService&, const CallArgs& args) {
  auto number = args.integer("directory");
  if (!number) return err(number.error());
  auto path = args.optional_text("path");
  if (!path) return err(path.error());
  auto dir = known_dir(*number);
  if (!dir) return err(dir.error());
  if (!*path || (*path)->empty()) return Json(dir->string());
  return Json((*dir / **path).string());
}

constexpr std::array<ServiceCommand<PathService>, 8> kCommands{{
    {"basename", basename},
    {"dirname", dirname},
    {"extname", extname},
    {"is_absolute", is_absolute},
    {"join", join},
    {"normalize", normalize},
    {"resolve", resolve},
    {"resolve_directory", resolve_directory},
}};

}  // namespace

void PathService::call(ServiceCall call) const {
  answer_from_table("path", kCommands, *this, std::move(call));
}

}  // namespace tol_vane_desktop_lib::services
