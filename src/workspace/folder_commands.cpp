// The folder list commands.
#include <future>
#include <memory>

#include "logger/logger.hpp"
#include "types/excerpt.hpp"
#include "utils/uuid.hpp"
#include "workspace/commands.hpp"
#include "workspace/containment.hpp"
#include "workspace/posix.hpp"
#include "workspace/utf8.hpp"

namespace tol_vane_desktop_lib::workspace {
// Takes no lock: save_config renames a finished file into place, so this read meets either the old
// list or the new one.
std::vector<WorkspaceFolder> get_workspace_folders() {
  logger::info(kLogModule, "Getting workspace folders");
  auto config = load_config();
  logger::info(kLogModule, "Found " + std::to_string(config.folders.size()) + " folders");
  // A member of a local is not moved by itself on return, so without the explicit move the whole
  // vector would be copied.
  return std::move(config.folders);
}

Result<WorkspaceFolder> add_workspace_folder(const std::string& path, const std::string& name) {
  logger::info(kLogModule, "Adding folder: " + name + " (" + path + ")");
  const std::string not_a_folder = "路径不存在或不是文件夹: " + excerpt(path);
  if (!path.starts_with('/')) return err("路径不是绝对路径: " + excerpt(path));
  if (!is_directory(path)) return err(not_a_folder);

  // Held until the return, so that load, duplicate check and save act as one step; two adds at
  // once could otherwise each save a list lacking the other's entry.
  std::lock_guard lock(folder_list_lock());
  auto config = load_config();
  for (const auto& folder : config.folders) {
    // Compares the text as given: "/a/b" and "/a/b/" count as different at this check.
    if (folder.path == path) return err("该文件夹已添加到工作区");
  }
  // Comes before the collection below, which passes over entries that have no record.
  record_unlinked(config);
  std::vector<LinkedFolder> others;
  for (const auto& folder : config.folders) {
    if (folder.linked) others.push_back(*folder.linked);
  }
  // The folder can change after the check at the top, which is why NotAFolder is answered here
  // again with the same text.
  auto outcome = link_folder(path, others);
  if (const auto* refusal = std::get_if<LinkRefusal>(&outcome)) {
    switch (*refusal) {
      case LinkRefusal::Relative: return err("路径不是绝对路径: " + excerpt(path));
      case LinkRefusal::NotAFolder: return err(not_a_folder);
      case LinkRefusal::InnerLink: return err("路径经过工作区内的链接，不能添加: " + excerpt(path));
    }
  }
  // The three refusals have returned by now, so the outcome holds the LinkedFolder that is moved
  // into the entry.
  WorkspaceFolder folder{utils::uuid_v4(), path, name, format_added_at(std::chrono::system_clock::now()),
                         std::get<LinkedFolder>(std::move(outcome))};
  config.folders.push_back(folder);
  if (auto saved = save_config(config); !saved) return err(saved.error());
  logger::info(kLogModule, "Folder added: " + path);
  return folder;
}

// Changes only the list; the folder on disk stays. An unknown id returns before the save, so the
// file is not rewritten for it.
Result<void> remove_workspace_folder(const std::string& id) {
  logger::info(kLogModule, "Removing folder: " + id);
  std::lock_guard lock(folder_list_lock());
  auto config = load_config();
  const auto removed =
      std::erase_if(config.folders, [&](const WorkspaceFolder& folder) { return folder.id == id; });
  if (removed == 0) return err("未找到该工作区文件夹");
  if (auto saved = save_config(config); !saved) return err(saved.error());
  logger::info(kLogModule, "Folder removed");
  return {};
}

Result<std::optional<std::string>> pick_folder(AppHandle& app) {
  // Only the chooser's callback owns the promise: a shell that drops the callback unanswered
  // breaks the promise and the wait below ends, instead of holding the page's call for ever.
  auto chosen = std::make_shared<std::promise<std::optional<std::filesystem::path>>>();
  // Must be taken before the call below, whose capture moves the pointer out and leaves `chosen`
  // empty.
  auto answer = chosen->get_future();
  app.pick_folder("选择工作区文件夹",
                  [chosen = std::move(chosen)](std::optional<std::filesystem::path> folder) {
                    try {
                      chosen->set_value(std::move(folder));
                    } catch (const std::future_error&) {
                      // A second answer from the shell: the first one stands.
                    }
                  });
  std::optional<std::filesystem::path> folder;
  try {
    // Blocks the calling thread until the callback answers; a broken promise surfaces here as a
    // future_error.
    folder = answer.get();
  } catch (const std::future_error&) {
    return err("Failed to pick folder: the folder chooser closed without an answer");
  }
  // An answer without a folder is a success holding no path, distinct from the error above.
  if (!folder) return std::optional<std::string>();
  // For a name that is not valid UTF-8 the returned text differs from the path on disk.
  return std::optional<std::string>(utf8_lossy(folder->native()));
}

}  // namespace tol_vane_desktop_lib::workspace
