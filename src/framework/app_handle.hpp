#pragma once
// What command bodies and tasks may ask of the desktop shell. The shell implements it; tests use a
// fake. Nothing here names a toolkit.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "types/json.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib {

class Runtime;

struct MessageDialog {
  std::string title;
  std::string message;
  std::string yes_label = "是";
  std::string no_label = "否";
};

class AppHandle {
 public:
  virtual ~AppHandle() = default;

  // Broadcasts an event with a JSON payload to every page of the application.
  virtual Result<void> emit(std::string_view event, const Json& payload) = 0;

  // Runs `work` on the main (window) thread. The only way other threads reach the window.
  virtual void post_to_main(std::function<void()> work) = 0;

  // Shows a Yes/No question without blocking; `on_answer` gets true only for Yes.
  virtual void ask(MessageDialog dialog, std::function<void(bool)> on_answer) = 0;

  // Shows a message with a single "确定" button without blocking; nobody waits for it to close.
  virtual void show_message(std::string title, std::string message) = 0;

  // Opens a URL or a folder with the desktop's handler.
  virtual Result<void> open_url(std::string_view url) = 0;

  // Shows the desktop's folder chooser without blocking; `on_chosen` gets the folder, or nothing when
  // the user cancelled.
  virtual void pick_folder(std::string title,
                           std::function<void(std::optional<std::filesystem::path>)> on_chosen) = 0;

  virtual Result<void> show_main_window() = 0;
  virtual Result<void> hide_main_window() = 0;
  virtual Result<void> focus_main_window() = 0;
  // To the taskbar: the window stays reachable where no tray icon is.
  virtual Result<void> minimize_main_window() = 0;
  // Whether the tray icon is on screen now, so that a window hidden to it can be found again.
  // On the main thread.
  virtual bool tray_icon_shown() = 0;

  virtual Result<std::filesystem::path> resource_dir() = 0;
  virtual std::optional<std::filesystem::path> data_dir() = 0;

  // Ends the event loop; the process exits with `code`.
  virtual void exit(int code) = 0;

  // The shell's asynchronous run time.
  virtual Runtime& runtime() = 0;
};

}  // namespace tol_vane_desktop_lib
