#include "app/commands.hpp"

#include <array>

#include "image_editor/mcp.hpp"
#include "memory/mcp.hpp"
#include "role/commands.hpp"
#include "role/mcp.hpp"
#include "sidecar/sidecar_paths.hpp"
#include "system/agent_files.hpp"
#include "system/token.hpp"
#include "system/updater.hpp"
#include "utils/workdir.hpp"
#include "veyra/server/log_file.hpp"
#include "veyra/server/server.hpp"
#include "voice/commands.hpp"
#include "workspace/commands.hpp"
#include "workspace/mcp.hpp"
#include "xiaohongshu/login.hpp"
#include "xiaohongshu/mcp.hpp"

namespace tol_vane_desktop_lib {
namespace {

using enum ExecClass;

constexpr std::array kCommands{
    command<"add_defender_exclusion", RunTime, &xiaohongshu::mcp::add_defender_exclusion>(),
    command<"add_workspace_folder", BlockingPool, &workspace::add_workspace_folder, "path", "name">(),
    command<"check_for_updates", RunTime, &system::updater::check_for_updates>(),
    command<"check_for_updates_silent", RunTime, &system::updater::check_for_updates_silent>(),
    command<"check_voice_model", MainThread, &voice::check_voice_model>(),
    command<"clear_token_file", BlockingPool, &system::token::clear_token_file>(),
    command<"create_custom_role", RunTime, &role::create_custom_role, "role">(),
    command<"create_workspace_directory", BlockingPool, &workspace::create_workspace_directory, "dirPath">(),
    command<"delete_custom_role", RunTime, &role::delete_custom_role, "id">(),
    command<"delete_workspace_item", BlockingPool, &workspace::delete_workspace_item, "itemPath">(),
    command<"diagnose_sidecar_paths", MainThread, &utils::diagnose_sidecar_paths>(),
    command<"download_and_install_update", RunTime, &system::updater::download_and_install_update>(),
    command<"download_image_to_local", RunTime, &utils::download_image_to_local, "url", "savePath">(),
    command<"get_custom_role", RunTime, &role::get_custom_role, "id">(),
    command<"get_custom_roles", RunTime, &role::get_custom_roles>(),
    command<"get_image_mcp_status", RunTime, &image_editor::mcp::get_image_mcp_status>(),
    command<"get_log_path", MainThread, &veyra::server::get_log_path>(),
    command<"get_mcp_status", RunTime, &xiaohongshu::mcp::get_mcp_status>(),
    command<"get_memory_mcp_status", RunTime, &memory_mcp::get_memory_mcp_status>(),
    command<"get_role_mcp_status", RunTime, &role::mcp::get_role_mcp_status>(),
    command<"get_veyra_status", RunTime, &veyra::server::get_veyra_status>(),
    command<"get_voice_model_info", MainThread, &voice::get_voice_model_info>(),
    command<"get_workdir_path", MainThread, &utils::get_workdir_path>(),
    command<"get_workspace_folders", BlockingPool, &workspace::get_workspace_folders>(),
    command<"get_workspace_mcp_status", RunTime, &workspace::mcp::get_workspace_mcp_status>(),
    command<"is_voice_recording", MainThread, &voice::is_voice_recording>(),
    command<"list_directory", BlockingPool, &workspace::list_directory, "dirPath">(),
    command<"load_xiaohongshu_data", RunTime, &xiaohongshu::login::load_xiaohongshu_data>(),
    command<"open_log_dir", MainThread, &veyra::server::open_log_dir>(),
    command<"open_xiaohongshu_login", RunTime, &xiaohongshu::login::open_xiaohongshu_login>(),
    command<"pick_folder", BlockingPool, &workspace::pick_folder>(),
    command<"read_role_icon", RunTime, &role::read_role_icon, "iconPath">(),
    command<"read_workspace_file", BlockingPool, &workspace::read_workspace_file, "filePath">(),
    command<"read_workspace_file_base64", BlockingPool, &workspace::read_workspace_file_base64, "filePath">(),
    command<"remove_workspace_folder", BlockingPool, &workspace::remove_workspace_folder, "id">(),
    command<"save_file_to_local", RunTime, &utils::save_file_to_local, "fileData", "savePath">(),
    command<"save_role_icon", RunTime, &role::save_role_icon, "roleId", "imageData">(),
    command<"save_xiaohongshu_data", RunTime, &xiaohongshu::login::save_xiaohongshu_data, "data">(),
    command<"start_image_editor_mcp", RunTime, &image_editor::mcp::start_image_editor_mcp>(),
    command<"start_memory_mcp", RunTime, &memory_mcp::start_memory_mcp>(),
    command<"start_role_mcp", RunTime, &role::mcp::start_role_mcp>(),
    command<"start_veyra_server", RunTime, &veyra::server::start_veyra_server, "config">(),
    command<"start_voice_recording", MainThread, &voice::start_voice_recording>(),
    command<"start_workspace_mcp", RunTime, &workspace::mcp::start_workspace_mcp>(),
    command<"start_xiaohongshu_mcp", RunTime, &xiaohongshu::mcp::start_xiaohongshu_mcp>(),
    command<"stop_image_editor_mcp", RunTime, &image_editor::mcp::stop_image_editor_mcp>(),
    command<"stop_memory_mcp", RunTime, &memory_mcp::stop_memory_mcp>(),
    command<"stop_role_mcp", RunTime, &role::mcp::stop_role_mcp>(),
    command<"stop_veyra_server", RunTime, &veyra::server::stop_veyra_server>(),
    command<"stop_voice_recording", RunTime, &voice::stop_voice_recording>(),
    command<"stop_workspace_mcp", RunTime, &workspace::mcp::stop_workspace_mcp>(),
    command<"stop_xiaohongshu_mcp", RunTime, &xiaohongshu::mcp::stop_xiaohongshu_mcp>(),
    command<"update_custom_role", RunTime, &role::update_custom_role, "id", "role">(),
    command<"write_token_file", BlockingPool, &system::token::write_token_file, "token">(),
    command<"write_workspace_file", BlockingPool, &workspace::write_workspace_file, "filePath", "content">(),
};

}  // namespace

std::span<const CommandRow> application_commands() { return kCommands; }

}  // namespace tol_vane_desktop_lib
