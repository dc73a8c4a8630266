/*
 * Turns events passed on by the shell into window calls, printed lines and tasks on the run time.
 * Both ways of quitting, the close dialog and the tray's item, spawn `quit_task`, so the clean-up
 * finishes before the shell is told to exit. `startup_task` walks the sidecar table one row at a
 * time and carries on after a failure, which it prints. Results of window calls and emits are
 * dropped.
 */
#include "app/lifecycle.hpp"

#include <cstdio>
#include <string>

#include "app/cleanup.hpp"
#include "app/sidecar_starts.hpp"
#include "role/migration.hpp"
#include "system/updater.hpp"

namespace tol_vane_desktop_lib {
namespace {

using namespace std::chrono_literals;

// Flushes after the line because stdout is fully buffered when it goes to a pipe or file, and the
// line would otherwise show late.
void say(std::FILE* stream, const std::string& line) {
  std::fprintf(stream, "%s\n", line.c_str());
  std::fflush(stream);
}

void show_and_focus(AppHandle& app) {
  (void)app.show_main_window();
  (void)app.focus_main_window();
}

}  // namespace

// The ids are matched as text in `handle_tray_menu_event`; an id changed here alone would leave
// its item without effect.
std::vector<shell::TrayMenuItem> tray_menu_items() {
  return {{"check_update", "检查更新", true}, {"show_window", "打开主页面", true}, {"quit", "退出", true}};
}

Task<void> startup_task(AppHandle& app) {
  co_await sleep_for(3s);
  // A failed migration is only printed, and the sidecars start all the same. Awaiting it keeps
  // them from starting while it is still at work.
  if (auto migrated = co_await app.runtime().blocking([] { return role::migrate_legacy_roles(); }); !migrated) {
    say(stderr, "[Role Migration] 迁移失败: " + migrated.error());
  }
  for (const SidecarStart& start : sidecar_starts()) {
    auto status = co_await start.start(app);
    if (status) {
      say(stdout, std::string(start.started_line) + types::debug_string(*status));
      (void)app.emit(start.started_event, types::to_json(*status));
    } else {
      // With the error "x", the first row prints "MCP service not available: x (This is OK if
      // sidecar is not configured)".
      say(stdout, std::string(start.failed_line) + status.error() + std::string(start.failed_suffix));
      if (!start.failed_event.empty()) (void)app.emit(start.failed_event, Json(status.error()));
    }
  }
}

Task<void> quit_task(AppHandle& app) {
  // Must come before the exit: once the event loop ends, `run` leaves through `_Exit`, which runs
  // no destructors.
  co_await cleanup_all_services();
  app.exit(0);
}

Task<void> tray_update_check_task(AppHandle& app) {
  auto checked = co_await system::updater::check_for_updates_internal(app, false);
  if (checked) {
    say(stdout, "[Updater] " + *checked);
    (void)app.emit("update-check-result", Json(*checked));
  } else {
    say(stderr, "[Updater] Error: " + checked.error());
    (void)app.emit("update-check-error", Json(checked.error()));
  }
}

void on_close_requested(AppHandle& app) {
  // The dialog is answered after this function has returned, so the callback's reference needs
  // `app` to outlive the dialog.
  app.ask({std::string(kCloseDialogTitle), std::string(kCloseDialogMessage)},
          [&app](bool minimise) { on_close_choice(app, minimise); });
}

void on_close_choice(AppHandle& app, bool minimise) {
  // The icon is looked up when the answer arrives, not when the question is asked, as it may have
  // gone in between.
  if (minimise && app.tray_icon_shown()) {
    (void)app.hide_main_window();
    say(stdout, "[Window] Minimized to tray");
    return;
  }
  if (minimise) {
    // Hidden with no icon to bring it back, the window could only be reached by a second launch.
    (void)app.minimize_main_window();
    say(stdout, "[Window] No tray icon is shown on this desktop, minimized the window instead");
    return;
  }
  say(stdout, "[Window] User chose to quit");
  app.runtime().spawn(quit_task(app));
}

void handle_tray_icon_event(AppHandle& app, const shell::TrayIconEvent& event) {
  // Asking for the button's release leaves out the press, so one click does not raise the window
  // twice.
  if (event.kind == shell::TrayIconEvent::Kind::Click && event.button == shell::MouseButton::Left &&
      event.state == shell::ButtonState::Up) {
    show_and_focus(app);
  }
}

void handle_tray_menu_event(AppHandle& app, std::string_view item_id) {
  if (item_id == "show_window") {
    say(stdout, "[Tray] Show window clicked");
    show_and_focus(app);
  } else if (item_id == "check_update") {
    say(stdout, "[Tray] Check update clicked");
    app.runtime().spawn(tray_update_check_task(app));
  } else if (item_id == "quit") {
    say(stdout, "[Tray] Quit clicked");
    app.runtime().spawn(quit_task(app));
  }
}

void handle_second_instance(AppHandle& app) {
  say(stdout, "[SingleInstance] Another instance tried to start, focusing existing window");
  show_and_focus(app);
}

}  // namespace tol_vane_desktop_lib
