#pragma once
// The desktop shell: the main window with the embedded page, its bridge, the tray and the dialogs.
// No toolkit types here; run.cpp calls it once the application context is built.
#include <string>
#include <vector>

#include "manifest/app_context.hpp"

namespace tol_vane_desktop_lib::shell {

struct ShellOptions {
  bool automation = false;  // --automation: let a WebDriver session drive the main web view
  std::vector<std::string> arguments;
};

// From this process's own command line.
ShellOptions shell_options_from_process();

// Runs the event loop; returns the exit code the application asked for.
int run_shell(const manifest::AppContext& context, const ShellOptions& options);

}  // namespace tol_vane_desktop_lib::shell
