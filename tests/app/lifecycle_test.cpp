// What the shell's hooks do with the close dialog's answer, the tray's clicks and menu, and a second
// launch.
#include "app/lifecycle.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fake_app_handle.hpp"
#include "hang_limit.hpp"
#include "logger/logger.hpp"
#include "temp_dir.hpp"

namespace {

using tol_vane_desktop_lib::handle_second_instance;
using tol_vane_desktop_lib::handle_tray_icon_event;
using tol_vane_desktop_lib::handle_tray_menu_event;
using tol_vane_desktop_lib::on_close_choice;
using tol_vane_desktop_lib::on_close_requested;
using tol_vane_desktop_lib::tray_menu_items;
using tol_vane_desktop_lib::shell::ButtonState;
using tol_vane_desktop_lib::shell::MouseButton;
using tol_vane_desktop_lib::shell::TrayIconEvent;
using tolvane_test::FakeAppHandle;
using Strings = std::vector<std::string>;

// The clean-up's stops write to the native log, which lives under the home folder.
struct PrivateHome {
  // Order matters here. The folder is made first, then HOME points to it, and only then does the
  // constructor reset the logger. On the way out the destructor's body runs before the members go,
  // so the logger is reset while the folder still exists.
  tolvane_test::TempDir home;
  tolvane_test::ScopedEnv set_home{"HOME", home.path().string()};
  PrivateHome() { tol_vane_desktop_lib::logger::reset_for_testing(); }
  ~PrivateHome() { tol_vane_desktop_lib::logger::reset_for_testing(); }
};

// What a quit prints: its own line, then the clean-up's first and last lines around whatever the
// stops log.
void expect_quit_lines(const std::string& printed, const std::string& first) {
  // Only the start and the end are fixed, so the stops may log any number of lines between them.
  EXPECT_TRUE(printed.starts_with(first + "\n[Cleanup] Stopping all services...\n")) << printed;
  EXPECT_TRUE(printed.ends_with("[Cleanup] All services stopped\n")) << printed;
}

// Waits for `happened` (within the hang limit) and tells whether it did.
template <class Check>
bool eventually(Check happened) {
  const auto deadline = std::chrono::steady_clock::now() + tolvane_test::kHangLimit;
  // The check comes before the deadline, so a condition that already holds returns without a
  // sleep.
  while (!happened()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Waits for a task spawned on the fake's run time to ask for the exit.
std::optional<int> wait_for_exit(FakeAppHandle& app) {
  // The result can be dropped: after a timeout the exit code is still empty, and the caller's
  // comparison with 0 fails.
  eventually([&] { return app.exit_code().has_value(); });
  return app.exit_code();
}

TEST(CloseDialog, AsksTheFixedQuestionWithYesAndNo) {
  FakeAppHandle app;
  on_close_requested(app);
  // Comparing the whole list also proves that one request opens exactly one dialog.
  EXPECT_EQ(
      app.dialogs,
      (std::vector<tol_vane_desktop_lib::MessageDialog>{
          {"关闭确认", "是否最小化到系统托盘？\n\n「是」最小化到托盘\n「否」直接退出程序", "是", "否"}}));
}

TEST(CloseDialog, YesHidesAndKeepsRunning) {
  FakeAppHandle app;
  // The fake's answer must be in place before the close request, which acts on it.
  app.dialog_answer = true;
  testing::internal::CaptureStdout();
  on_close_requested(app);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Window] Minimized to tray\n");
  EXPECT_EQ(app.window_calls(), Strings{"hide"});
  // That something does not happen can't be waited for, so an exit asked for by a background task
  // gets 100 ms to show itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(app.exit_code());
}

TEST(CloseDialog, YesWithoutAShownTrayIconMinimisesInstead) {
  FakeAppHandle app;
  app.dialog_answer = true;
  // With no icon to click, a hidden window could not be brought back from the tray, so the same
  // answer must lead to another window call.
  app.tray_shown = false;
  testing::internal::CaptureStdout();
  on_close_requested(app);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[Window] No tray icon is shown on this desktop, minimized the window instead\n");
  EXPECT_EQ(app.window_calls(), Strings{"minimize"});
}

TEST(CloseDialog, NoCleansUpThenExitsWithZero) {
  // Declared before the app handle so that it outlives it, and the private home is still in place
  // while the handle is torn down.
  PrivateHome home;
  FakeAppHandle app;
  testing::internal::CaptureStdout();
  // Passes the answer straight to the handler, with no dialog involved.
  on_close_choice(app, false);
  // The clean-up prints from a spawned task, so the capture may end only once the exit has been
  // asked for. The closing line must be out by then, which ties the exit to a finished clean-up.
  EXPECT_EQ(wait_for_exit(app), 0);
  expect_quit_lines(testing::internal::GetCapturedStdout(), "[Window] User chose to quit");
  EXPECT_TRUE(app.window_calls().empty());
}

TEST(TrayIcon, OnlyALeftButtonReleaseShowsTheWindow) {
  // The first row is the one that shows the window. Each other row changes a single field of it,
  // so a failure points to the field that was not checked.
  const struct {
    TrayIconEvent::Kind kind;
    MouseButton button;
    ButtonState state;
    bool shows;
  } cases[] = {
      {TrayIconEvent::Kind::Click, MouseButton::Left, ButtonState::Up, true},
      {TrayIconEvent::Kind::Click, MouseButton::Left, ButtonState::Down, false},
      {TrayIconEvent::Kind::Click, MouseButton::Right, ButtonState::Up, false},
      {TrayIconEvent::Kind::Click, MouseButton::Middle, ButtonState::Up, false},
      {TrayIconEvent::Kind::DoubleClick, MouseButton::Left, ButtonState::Up, false},
      {TrayIconEvent::Kind::Enter, MouseButton::Left, ButtonState::Up, false},
  };
  for (const auto& c : cases) {
    // A fresh handle for each row keeps the calls recorded by one from counting in the next.
    FakeAppHandle app;
    handle_tray_icon_event(app, {.kind = c.kind, .button = c.button, .state = c.state});
    EXPECT_EQ(app.window_calls(), (c.shows ? Strings{"show", "focus"} : Strings{}))
        << static_cast<int>(c.kind) << " " << static_cast<int>(c.button) << " " << static_cast<int>(c.state);
  }
}

TEST(TrayMenu, ItemsInOrder) {
  const auto items = tray_menu_items();
  ASSERT_EQ(items.size(), 3u);
  // These identifiers are the strings that handle_tray_menu_event is given in the tests below, so
  // the two sides must change together.
  EXPECT_EQ(items[0].id, "check_update");
  EXPECT_EQ(items[0].text, "检查更新");
  EXPECT_EQ(items[1].id, "show_window");
  EXPECT_EQ(items[1].text, "打开主页面");
  EXPECT_EQ(items[2].id, "quit");
  EXPECT_EQ(items[2].text, "退出");
  for (const auto& item : items) EXPECT_TRUE(item.enabled);
}

TEST(TrayMenu, ShowWindowShowsAndFocuses) {
  FakeAppHandle app;
  testing::internal::CaptureStdout();
  handle_tray_menu_event(app, "show_window");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Tray] Show window clicked\n");
  EXPECT_EQ(app.window_calls(), (Strings{"show", "focus"}));
}

TEST(TrayMenu, QuitCleansUpThenExits) {
  PrivateHome home;
  FakeAppHandle app;
  testing::internal::CaptureStdout();
  handle_tray_menu_event(app, "quit");
  EXPECT_EQ(wait_for_exit(app), 0);
  expect_quit_lines(testing::internal::GetCapturedStdout(), "[Tray] Quit clicked");
}

TEST(TrayMenu, CheckUpdateReportsTheOutcomeAsAnEvent) {
  FakeAppHandle app;
  testing::internal::CaptureStdout();
  handle_tray_menu_event(app, "check_update");
  // The outcome arrives from a background task. A timeout needs no check here, because the size
  // assertion below then finds no event.
  eventually([&] { return !app.events().empty(); });
  // The check itself prints its progress after the tray's line.
  EXPECT_TRUE(testing::internal::GetCapturedStdout().starts_with("[Tray] Check update clicked\n"));
  // Has to be an ASSERT: with an empty list the test must stop before it reads the first element.
  ASSERT_EQ(app.events().size(), 1u);
  const std::string event = app.events()[0].name;
  // Either name passes, since the check may succeed or fail where the test runs. What counts is
  // that one outcome is reported.
  EXPECT_TRUE(event == "update-check-result" || event == "update-check-error") << event;
}

TEST(TrayMenu, OtherIdentifiersDoNothing) {
  // Near misses of the real identifiers, by capital letter, trailing space or hyphen, show that
  // the match is exact and nothing is trimmed or folded.
  for (const char* id : {"", "Quit", "show_window ", "check-update", "unknown"}) {
    FakeAppHandle app;
    testing::internal::CaptureStdout();
    handle_tray_menu_event(app, id);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << id;
    EXPECT_TRUE(app.window_calls().empty()) << id;
    // Leaves a wrongly started quit a moment to ask for the exit. It is short because it is paid
    // once for each of the five identifiers.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(app.exit_code()) << id;
  }
}

TEST(SecondInstance, FocusesTheRunningWindow) {
  FakeAppHandle app;
  testing::internal::CaptureStdout();
  handle_second_instance(app);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[SingleInstance] Another instance tried to start, focusing existing window\n");
  // The list is compared in order: the window is shown first and focused second, as with a tray
  // click.
  EXPECT_EQ(app.window_calls(), (Strings{"show", "focus"}));
}

}  // namespace
