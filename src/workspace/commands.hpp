#pragma once
// The page's workspace commands: the folder list and the guarded file access. Every body runs on
// the blocking pool; every file command goes through the containment rule first.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app_handle.hpp"
#include "types/result.hpp"
#include "workspace/dir_entry.hpp"
#include "workspace/folder_list.hpp"

namespace tol_vane_desktop_lib::workspace {

// The module name of every line these commands write to the application log.
inline constexpr std::string_view kLogModule = "WORKSPACE";

std::vector<WorkspaceFolder> get_workspace_folders();
Result<WorkspaceFolder> add_workspace_folder(const std::string& path, const std::string& name);
Result<void> remove_workspace_folder(const std::string& id);
// Waits on the calling pool thread until the user closes the desktop's folder chooser.
Result<std::optional<std::string>> pick_folder(AppHandle& app);

Result<std::vector<DirEntry>> list_directory(const std::string& dir_path);
Result<std::string> read_workspace_file(const std::string& file_path);
Result<std::string> read_workspace_file_base64(const std::string& file_path);
Result<void> write_workspace_file(const std::string& file_path, const std::string& content);
Result<void> create_workspace_directory(const std::string& dir_path);
Result<void> delete_workspace_item(const std::string& item_path);

}  // namespace tol_vane_desktop_lib::workspace
