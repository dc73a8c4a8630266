#include "services/desktop/opener.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <vector>

#include "manifest/opener_scope.hpp"
#include "services/desktop/detached_spawn.hpp"
#include "services/desktop/path_text.hpp"
#include "services/desktop/service_table.hpp"
#include "types/excerpt.hpp"

namespace tol_vane_desktop_lib::services {
namespace {

namespace fs = std::filesystem;

// The one rule for every link the page hands over. A link is a single argument of the program;
// one starting with "-" could still be read as an option, so it never gets that far.
Result<Json> open_link(const OpenerService& service, const std::string& link,
                       const std::optional<std::string>& with) {
  if (link.starts_with('-') || !manifest::opener_url_allowed(link)) {
    return err("Not allowed to open \"" + excerpt(link) +
               "\": only mailto:, tel:, http:// and https:// links may be opened");
  }
  const std::string program = with && !with->empty() ? *with : service.program();
  if (program.starts_with('-')) return err("Not allowed to open links with \"" + excerpt(program) + "\"");
  auto started = spawn_detached({program, link});
  if (!started) return err("Failed to open \"" + excerpt(link) + "\": " + started.error());
  return Json();
}

Result<Json> link_call(const OpenerService& service, const CallArgs& args, std::string_view key) {
  auto link = args.text(key);
  if (!link) return err(link.error());
  auto with = args.optional_text("with");
  if (!with) return err(with.error());
  return open_link(service, *link, *with);
}

Result<Json> open_url(const OpenerService& service, const CallArgs& args) {
  return link_call(service, args, "url");
}

Result<std::vector<std::string>> revealed_items(const CallArgs& args) {
  if (args.has("paths")) return args.text_list("paths");
  auto one = args.text("path");
  if (!one) return err(one.error());
  return std::vector<std::string>{std::move(*one)};
}

Result<Json> reveal_item_in_dir(const OpenerService& service, const CallArgs& args) {
  auto items = revealed_items(args);
  if (!items) return err(items.error());
  if (items->empty()) return err("No item to reveal");

  std::vector<std::string> folders;
  for (const auto& item : *items) {
    std::error_code ec;
    if (!path_text::is_absolute(item)) return err("Cannot reveal \"" + excerpt(item) + "\": not an absolute path");
    if (!fs::exists(fs::symlink_status(item, ec)))
      return err("Cannot reveal \"" + excerpt(item) + "\": it does not exist");
    const std::string folder = path_text::parent(path_text::normalize(item)).value_or("/");
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  for (const auto& folder : folders) {
    auto started = spawn_detached({service.program(), folder});
    if (!started) return err("Failed to reveal \"" + folder + "\": " + started.error());
  }
  return Json();
}

constexpr std::array<ServiceCommand<OpenerService>, 2> kCommands{{
    {"open_url", open_url},
    {"reveal_item_in_dir", reveal_item_in_dir},
}};

}  // namespace

void OpenerService::call(ServiceCall call) const {
  answer_from_table("opener", kCommands, *this, std::move(call));
}

void OpenerService::shell_open(ServiceCall call) const {
  try {
    call.resolver.answer(link_call(*this, CallArgs(call.args, call.command), "path"));
  } catch (const std::exception& e) {
    call.resolver.reject(std::string("plugin:shell|open failed: ") + e.what());
  }
}

}  // namespace tol_vane_desktop_lib::services
