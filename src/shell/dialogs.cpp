/*
 * Shows GTK message boxes and file choosers and hands each result to a callback. A dialog is
 * built, its response handler connected with a heap-allocated box holding the callback, and then
 * shown; the function returns at once, and the handler later takes the box back, disposes of the
 * dialog and calls the callback. DialogService sits on top: it reads the page's JSON arguments,
 * picks the dialog and moves the call's resolver into that callback, so the page's promise settles
 * when the user responds.
 */
#include "shell/dialogs.hpp"

#include <memory>

#include "shell/gobject_ptr.hpp"

namespace tol_vane_desktop_lib::shell {
namespace {

using services::ServiceCall;

// Lenient on purpose of display texts: a missing key or a value of another type gives the fallback
// instead of an error. open() reads its options through optional_arg instead, where a failure
// rejects the call.
std::string text_arg(const Json& args, const char* key, std::string fallback = {}) {
  const auto found = args.find(key);
  return found != args.end() && found->is_string() ? found->get<std::string>() : fallback;
}

// Any unknown kind is shown as plain information.
GtkMessageType message_kind(const Json& args) {
  const std::string kind = text_arg(args, "kind", "info");
  if (kind == "warning") return GTK_MESSAGE_WARNING;
  if (kind == "error") return GTK_MESSAGE_ERROR;
  return GTK_MESSAGE_INFO;
}

// Carries a std::function through GTK's untyped user data; on_question_response owns and deletes
// it.
struct PendingAnswer {
  std::function<void(bool)> on_answer;
};

// The dialog goes before the callback runs, so a callback that opens another dialog does not stack
// it on this one. Every response but ACCEPT, including the one sent when the window is closed,
// counts as no.
void on_question_response(GtkDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<PendingAnswer> pending(static_cast<PendingAnswer*>(data));
  gtk_widget_destroy(GTK_WIDGET(dialog));
  pending->on_answer(response == GTK_RESPONSE_ACCEPT);
}

struct PendingFiles {
  std::function<void(std::vector<std::filesystem::path>)> on_chosen;
};

// The file names must be read before the chooser is released. Cancelling still calls on_chosen,
// with an empty vector, so the caller always learns that the dialog is over.
void on_chooser_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<PendingFiles> pending(static_cast<PendingFiles*>(data));
  std::vector<std::filesystem::path> chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    for (GSList* item = files; item != nullptr; item = item->next) {
      chosen.emplace_back(static_cast<const char*>(item->data));
    }
    // The list and its strings belong to the caller; the paths above hold their own copies.
    g_slist_free_full(files, g_free);
  }
  g_object_unref(dialog);  // the reference choose() handed over
  pending->on_chosen(std::move(chosen));
}

struct ChooserOptions {
  std::string title;
  bool directory = false;
  bool multiple = false;
  std::string default_path;
  Json filters = Json::array();
};

void choose(GtkWindow* parent, const ChooserOptions& options,
            std::function<void(std::vector<std::filesystem::path>)> on_chosen) {
  // A native chooser is no widget, and no window keeps it alive. The reference created here
  // therefore stays open past the end of this function, until the response handler drops it.
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      options.title.c_str(), parent,
      options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, "选择",
      "取消");
  GtkFileChooser* as_chooser = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_select_multiple(as_chooser, options.multiple);
  // Results are read as file names, which only local files have.
  gtk_file_chooser_set_local_only(as_chooser, TRUE);
  // Without a starting folder GTK opens on its recent files, which hold no folders to pick.
  if (options.default_path.empty()) {
    gtk_file_chooser_set_current_folder(as_chooser, g_get_home_dir());
  } else {
    std::error_code ignored;
    // An existing folder is opened itself; any other path is treated as a file to preselect in its
    // folder. The error_code overload keeps an unreadable path from throwing and sends it to the
    // second case.
    if (std::filesystem::is_directory(options.default_path, ignored)) {
      gtk_file_chooser_set_current_folder(as_chooser, options.default_path.c_str());
    } else {
      gtk_file_chooser_set_filename(as_chooser, options.default_path.c_str());
    }
  }
  for (const Json& filter : options.filters) {
    if (!filter.is_object()) continue;
    GtkFileFilter* file_filter = gtk_file_filter_new();
    const auto name = filter.find("name");
    gtk_file_filter_set_name(file_filter, name != filter.end() && name->is_string()
                                              ? name->get_ref<const std::string&>().c_str()
                                              : "");
    const auto extensions = filter.find("extensions");
    for (const Json& extension :
         extensions != filter.end() && extensions->is_array() ? *extensions : Json::array()) {
      if (!extension.is_string()) continue;
      // "png" becomes "*.png", while "*" stays as it is: "*.*" would leave out names without a
      // dot.
      const std::string pattern =
          extension.get<std::string>() == "*" ? "*" : "*." + extension.get<std::string>();
      gtk_file_filter_add_pattern(file_filter, pattern.c_str());
    }
    gtk_file_chooser_add_filter(as_chooser, file_filter);  // takes the floating reference
  }
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  connect(chooser, "response", on_chooser_response, new PendingFiles{std::move(on_chosen)});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace

void ask_question(GtkWindow* parent, const std::string& title, const std::string& message,
                  GtkMessageType kind, const QuestionButtons& buttons, std::function<void(bool)> on_answer) {
  // The message is passed as an argument to "%s", so a percent sign in it is shown and not read as
  // a format.
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT, kind, GTK_BUTTONS_NONE,
                                             "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  // With an empty reject label only the accept button is added, yet Escape can still close the
  // dialog and answer false.
  if (!buttons.reject.empty())
    gtk_dialog_add_button(GTK_DIALOG(dialog), buttons.reject.c_str(), GTK_RESPONSE_REJECT);
  gtk_dialog_add_button(GTK_DIALOG(dialog), buttons.accept.c_str(), GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  connect(dialog, "response", on_question_response, new PendingAnswer{std::move(on_answer)});
  gtk_widget_show_all(dialog);
}

void choose_folder(GtkWindow* parent, const std::string& title,
                   std::function<void(std::optional<std::filesystem::path>)> on_chosen) {
  choose(parent,
         {.title = title, .directory = true, .multiple = false, .default_path = {}, .filters = Json::array()},
         [on_chosen = std::move(on_chosen)](std::vector<std::filesystem::path> chosen) {
           // multiple is false, so there is at most one path; an empty result means the user
           // cancelled.
           on_chosen(chosen.empty() ? std::nullopt : std::optional(chosen.front()));
         });
}

// title and message are copied out first, as args refers into call, which the open branch moves
// away as a whole.
void DialogService::call(ServiceCall call) {
  const Json& args = call.args;
  const std::string title = text_arg(args, "title", "Tolvane");
  const std::string message = text_arg(args, "message");
  // Each branch takes the resolver into its own callback; the answer comes when the dialog closes.
  auto answer_bool = [&call] {
    // A lambda, so that the resolver is moved only in the branch that calls it, and at most once.
    // The shared_ptr makes the callback copyable, as std::function requires, with one resolver
    // behind all copies.
    return [resolver = std::make_shared<Resolver>(std::move(call.resolver))](bool yes) {
      resolver->resolve(Json(yes));
    };
  };
  if (call.command == "ask") {
    ask_question(parent_(), title, message, message_kind(args),
                 {text_arg(args, "yesButtonLabel", "是"), text_arg(args, "noButtonLabel", "否")},
                 answer_bool());
  } else if (call.command == "confirm") {
    ask_question(parent_(), title, message, message_kind(args),
                 {text_arg(args, "okButtonLabel", "确定"), text_arg(args, "cancelButtonLabel", "取消")},
                 answer_bool());
  } else if (call.command == "message") {
    auto resolver = std::make_shared<Resolver>(std::move(call.resolver));
    // The bool is ignored: a notice has nothing to refuse, so closing it in any way answers "Ok".
    ask_question(parent_(), title, message, message_kind(args), {text_arg(args, "okButtonLabel", "确定"), ""},
                 [resolver](bool) { resolver->resolve(Json("Ok")); });
  } else if (call.command == "open") {
    open(std::move(call));
  } else {
    call.resolver.reject("Command plugin:dialog|" + call.command + " not found");
  }
}

void DialogService::open(ServiceCall call) {
  constexpr std::string_view kCommand = "plugin:dialog|open";
  auto options = services::optional_arg(call.args, "options", kCommand, Json::object());
  if (!options) return call.resolver.reject(options.error());
  auto title = services::optional_arg(*options, "title", kCommand, std::string("打开"));
  auto directory = services::optional_arg(*options, "directory", kCommand, false);
  auto multiple = services::optional_arg(*options, "multiple", kCommand, false);
  auto default_path = services::optional_arg(*options, "defaultPath", kCommand, std::string());
  auto filters = services::optional_arg(*options, "filters", kCommand, Json::array());
  // Each entry is null for an argument that was read well, so the first failure in this order
  // rejects the call before any dialog appears.
  for (const std::string* failure :
       {title ? nullptr : &title.error(), directory ? nullptr : &directory.error(),
        multiple ? nullptr : &multiple.error(), default_path ? nullptr : &default_path.error(),
        filters ? nullptr : &filters.error()}) {
    if (failure != nullptr) return call.resolver.reject(*failure);
  }
  ChooserOptions chooser{
      .title = *title,
      .directory = *directory,
      .multiple = *multiple,
      .default_path = *default_path,
      .filters = *filters,
  };
  // Copied out because chooser is gone by the time the dialog answers.
  const bool many = chooser.multiple;
  choose(parent_(), chooser,
         [many, resolver = std::make_shared<Resolver>(std::move(call.resolver))](
             std::vector<std::filesystem::path> chosen) {
           // The answer's shape follows the request, not the number of files: null when cancelled,
           // an array whenever multiple was asked for, otherwise a string. Picking only /a/b.txt
           // gives ["/a/b.txt"] with multiple and "/a/b.txt" without.
           if (chosen.empty()) {
             resolver->resolve(Json());
           } else if (many) {
             Json paths = Json::array();
             for (const auto& path : chosen) paths.push_back(path.string());
             resolver->resolve(std::move(paths));
           } else {
             resolver->resolve(Json(chosen.front().string()));
           }
         });
}

}  // namespace tol_vane_desktop_lib::shell
