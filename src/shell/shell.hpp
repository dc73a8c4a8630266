#pragma once
// The desktop shell: the main window with the embedded page, its bridge, the tray and the dialogs.
// No toolkit types here; run.cpp calls it once the application context is built.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app_handle.hpp"
#include "framework/command.hpp"
#include "framework/runtime.hpp"
#include "manifest/app_context.hpp"
#include "shell/tray/tray.hpp"

namespace tol_vane_desktop_lib::shell {

struct ShellOptions {
  bool automation = false;  // --automation: let a WebDriver session drive the main web view
  std::vector<std::string> arguments;
};

// From this process's own command line.
ShellOptions shell_options_from_process();

// What the application wires into the shell: its commands, its tray menu and what the toolkit's
// events do once the shell has translated them. The shell knows no area; the application does.
struct ShellHooks {
  std::span<const CommandRow> commands;
  std::vector<TrayMenuItem> tray_menu;
  Task<void> (*startup)(AppHandle& app);  // spawned once the tray is up
  void (*close_requested)(AppHandle& app);
  void (*tray_icon_event)(AppHandle& app, const TrayIconEvent& event);
  void (*tray_menu_event)(AppHandle& app, std::string_view item_id);
  void (*second_instance)(AppHandle& app);
};

// Runs the event loop; returns the exit code the application asked for.
int run_shell(const manifest::AppContext& context, const ShellOptions& options, ShellHooks hooks);

}  // namespace tol_vane_desktop_lib::shell
