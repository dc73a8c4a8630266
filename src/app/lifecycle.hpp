#pragma once
// What the shell's hooks do once it has translated a toolkit event: the close dialog's answer, the
// tray's clicks and menu, a second launch, and the tasks they spawn on the run time.
#include <string_view>

#include "framework/app_handle.hpp"
#include "framework/runtime.hpp"
#include "shell/tray/tray.hpp"

namespace tol_vane_desktop_lib {

inline constexpr std::string_view kCloseDialogTitle = "关闭确认";
inline constexpr std::string_view kCloseDialogMessage =
    "是否最小化到系统托盘？\n\n「是」最小化到托盘\n「否」直接退出程序";

// The tray menu, in order.
std::vector<shell::TrayMenuItem> tray_menu_items();

// After the window is up: migration, then the sidecar starts one after another.
Task<void> startup_task(AppHandle& app);
// The clean-up, then the shell's exit with code 0.
Task<void> quit_task(AppHandle& app);
Task<void> tray_update_check_task(AppHandle& app);

// A close request: the Yes/No question, without blocking.
void on_close_requested(AppHandle& app);
// true: hide to the tray, or minimise when no tray icon is shown; false: quit. On the main thread.
void on_close_choice(AppHandle& app, bool minimise);

void handle_tray_icon_event(AppHandle& app, const shell::TrayIconEvent& event);
void handle_tray_menu_event(AppHandle& app, std::string_view item_id);

void handle_second_instance(AppHandle& app);

}  // namespace tol_vane_desktop_lib
