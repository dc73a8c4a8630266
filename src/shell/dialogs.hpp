#pragma once
// Native dialogs, none of which blocks the main loop: the answer arrives in a callback.
#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/app_handle.hpp"
#include "services/service_call.hpp"

namespace tol_vane_desktop_lib::shell {

struct QuestionButtons {
  std::string accept;  // answers true
  std::string reject;  // answers false; empty: a single button
};

// true only when the accept button was chosen; Escape or closing the dialog is false.
void ask_question(GtkWindow* parent, const std::string& title, const std::string& message,
                  GtkMessageType kind, const QuestionButtons& buttons, std::function<void(bool)> on_answer);

void choose_folder(GtkWindow* parent, const std::string& title,
                   std::function<void(std::optional<std::filesystem::path>)> on_chosen);

// plugin:dialog: ask, confirm, message and open. On the main thread.
class DialogService {
 public:
  explicit DialogService(std::function<GtkWindow*()> parent) : parent_(std::move(parent)) {}
  void call(services::ServiceCall call);

 private:
  void open(services::ServiceCall call);
  std::function<GtkWindow*()> parent_;
};

}  // namespace tol_vane_desktop_lib::shell
