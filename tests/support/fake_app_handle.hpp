#pragma once
// An application handle for tests: records what commands ask of the shell.
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "framework/app_handle.hpp"
#include "framework/runtime.hpp"

namespace tolvane_test {

using tol_vane_desktop_lib::Json;
template <class T>
using Result = tol_vane_desktop_lib::Result<T>;

struct EmittedEvent {
  std::string name;
  Json payload;
  std::chrono::steady_clock::time_point at;  // when it was emitted
};

class FakeAppHandle : public tol_vane_desktop_lib::AppHandle {
 public:
  explicit FakeAppHandle(unsigned workers = 2);
  ~FakeAppHandle() override;

  Result<void> emit(std::string_view event, const Json& payload) override;
  void post_to_main(std::function<void()> work) override;
  void ask(tol_vane_desktop_lib::MessageDialog dialog, std::function<void(bool)> on_answer) override;
  void show_message(std::string title, std::string message) override;
  Result<void> open_url(std::string_view url) override;
  void pick_folder(std::string title,
                   std::function<void(std::optional<std::filesystem::path>)> on_chosen) override;
  Result<void> show_main_window() override;
  Result<void> hide_main_window() override;
  Result<void> focus_main_window() override;
  Result<void> minimize_main_window() override;
  bool tray_icon_shown() override { return tray_shown; }
  Result<std::filesystem::path> resource_dir() override;
  std::optional<std::filesystem::path> data_dir() override;
  void exit(int code) override;
  tol_vane_desktop_lib::Runtime& runtime() override { return runtime_; }

  // Runs what was posted to the main thread so far, on the calling thread.
  void run_posted();

  std::vector<EmittedEvent> events() const;
  std::vector<std::string> window_calls() const;  // "show", "hide", "focus", "minimize"
  std::vector<std::string> opened_urls() const;
  std::optional<int> exit_code() const;

  std::filesystem::path resources;
  std::optional<std::filesystem::path> data;
  // Answer given to every question; none leaves the question unanswered.
  std::optional<bool> dialog_answer;
  // Whether a tray icon is on screen.
  bool tray_shown = true;
  std::vector<tol_vane_desktop_lib::MessageDialog> dialogs;
  // Every one-button message shown: its title and text.
  std::vector<std::pair<std::string, std::string>> messages() const;
  // Folder given to every folder chooser (nothing: the user cancelled), and the choosers' titles.
  std::optional<std::filesystem::path> folder_choice;
  std::vector<std::string> folder_titles;

 private:
  mutable std::mutex mutex_;
  std::vector<EmittedEvent> events_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::string> window_calls_;
  std::vector<std::string> urls_;
  std::vector<std::pair<std::string, std::string>> messages_;
  std::optional<int> exit_code_;
  tol_vane_desktop_lib::Runtime runtime_;
};

}  // namespace tolvane_test

namespace tol_vane_desktop_lib {

// Beside the dialog's own namespace, where argument lookup finds them: a test compares the
// dialogs a fake was asked with the ones it expects in one expectation, and reads them when
// they differ.
bool operator==(const MessageDialog& a, const MessageDialog& b);
void PrintTo(const MessageDialog& dialog, std::ostream* os);

}  // namespace tol_vane_desktop_lib
