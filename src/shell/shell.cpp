/*
 * Builds the app's single window around a WebKit view and runs it on the GTK main loop. run_shell
 * takes the single-instance lock, builds a Shell and enters the loop, which ends when an exit is
 * posted. Calls from the page pass through the bridge to the router, and events go back as script
 * evaluated in the view. Window changes and events asked for through AppHandle are queued on the
 * main loop. Navigation signals are turned into requests for decide_navigation, and whatever it
 * stops ends in carry_out.
 */
#include "shell/shell.hpp"

#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <variant>

#include "framework/dispatcher.hpp"
#include "framework/runtime.hpp"
#include "logger/logger.hpp"
#include "manifest/main_window.hpp"
#include "services/event_service.hpp"
#include "services/desktop/single_instance.hpp"
#include "services/router.hpp"
#include "shell/bridge.hpp"
#include "shell/bridge_script.hpp"
#include "shell/context_menu.hpp"
#include "shell/dialogs.hpp"
#include "shell/downloads.hpp"
#include "shell/gobject_ptr.hpp"
#include "shell/main_thread.hpp"
#include "shell/navigation_policy.hpp"
#include "shell/repaint_tick.hpp"
#include "shell/scheme.hpp"
#include "shell/shell_services.hpp"
#include "shell/tray/icon_image.hpp"
#include "shell/tray/tray.hpp"
#include "shell/window_service.hpp"
#include "utils/paths.hpp"

namespace tol_vane_desktop_lib::shell {
namespace {

constexpr const char* kProgramName = "tol-vane-desktop";
constexpr std::string_view kNavigationLog = "navigation";
// Told to the page whenever the web view starts a download: the page starts its next save only
// once the one before it has become a download (see save-file.ts).
constexpr std::string_view kDownloadStartedEvent = "download-started";

// 32 hex digits of 4 bits each make a 128-bit token. The 16 digits divide the range of an unsigned
// int evenly, so the remainder favours none of them.
std::string random_token() {
  std::random_device device;
  std::string token;
  constexpr std::string_view kDigits = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) token += kDigits[device() % kDigits.size()];
  return token;
}

// The main window and everything the page talks to. Lives for the whole process.
class Shell final : public AppHandle {
 public:
  // The members are initialised in the order they are declared, and this relies on it: the
  // dispatcher reads `hooks_`, not the parameter, which has been moved from by then, and the
  // router needs the dispatcher.
  Shell(const manifest::AppContext& context, const ShellOptions& options, ShellHooks hooks)
      : context_(context), options_(options), hooks_(std::move(hooks)), dispatcher_(hooks_.commands, *this),
        router_(dispatcher_, std::string(manifest::kMainWindowLabel)),
        events_([this](const std::string& event, const Json& payload) { (void)emit(event, payload); },
                std::string(manifest::kMainWindowLabel)) {}

  Result<void> build();
  int run();
  void on_second_instance() { hooks_.second_instance(*this); }

  // AppHandle
  Result<void> emit(std::string_view event, const Json& payload) override;
  void post_to_main(std::function<void()> work) override { shell::post_to_main(std::move(work)); }
  void ask(MessageDialog dialog, std::function<void(bool)> on_answer) override;
  void show_message(std::string title, std::string message) override;
  void pick_folder(std::string title, std::function<void(std::optional<std::filesystem::path>)> on_chosen) override;
  Result<void> open_url(std::string_view url) override;
  Result<void> show_main_window() override;
  Result<void> hide_main_window() override;
  Result<void> focus_main_window() override;
  Result<void> minimize_main_window() override;
  bool tray_icon_shown() override { return tray_ != nullptr && tray_->shown(); }
  Result<std::filesystem::path> resource_dir() override { return utils::resource_dir(); }
  std::optional<std::filesystem::path> data_dir() override { return utils::app_data_dir(); }
  void exit(int code) override;
  Runtime& runtime() override { return runtime_; }

 private:
  GObjectPtr<WebKitWebContext> make_web_context();
  void make_window();
  Result<void> on_app_setup();

  static gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer self);
  bool is_shell_load(const NavigationRequest& request);
  // Once the view has been kept from `address`: hands it to the desktop, or logs the refusal.
  void carry_out(NavigationDecision decided, std::string_view address);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
  static WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer self);

  // Borrowed from run_shell's caller. The Shell is never deleted, so the context has to last as
  // long as the process.
  const manifest::AppContext& context_;
  ShellOptions options_;
  ShellHooks hooks_;
  Runtime runtime_;
  Dispatcher dispatcher_;
  services::Router router_;
  services::EventService events_;
  GObjectPtr<WebKitWebContext> web_context_;
  GtkWidget* window_ = nullptr;  // owned by GTK's list of toplevels
  // Starts out floating and is taken over by the window in gtk_container_add; this pointer only
  // borrows it. Destroying the window would leave both pointers dangling.
  WebKitWebView* view_ = nullptr;
  std::unique_ptr<Bridge> bridge_;
  std::unique_ptr<DialogService> dialogs_;
  std::unique_ptr<WindowService> window_service_;
  std::unique_ptr<ShellServices> shell_services_;
  std::unique_ptr<Tray> tray_;
  // Atomic because exit may be called on any thread, while run reads it on the main one.
  std::atomic<int> exit_code_{0};
  // The address of the shell's own load (see is_shell_load) until its answer is let through.
  std::string shell_load_;
};

// Everything that has to be in place before a view exists is done here: storage folders, the app's
// scheme and the download handlers. Without a data folder the storage falls back to the temporary
// directory, where it may not survive a restart.
GObjectPtr<WebKitWebContext> Shell::make_web_context() {
  // The page's storage must outlive the process, so its folders are named rather than left to the
  // web view's defaults.
  const auto data = utils::app_data_dir().value_or(std::filesystem::temp_directory_path() / "Tolvane");
  const char* xdg_cache = g_get_user_cache_dir();
  const auto cache = std::filesystem::path(xdg_cache != nullptr ? xdg_cache : data.c_str()) / "Tolvane";
  // The joined paths are temporaries; their c_str() pointers last until this whole expression has
  // been evaluated, which covers the call.
  GObjectPtr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
      "base-data-directory", (data / "webview").c_str(), "base-cache-directory", (cache / "webview").c_str(),
      nullptr));
  GObjectPtr<WebKitWebContext> context(webkit_web_context_new_with_website_data_manager(manager.get()));
  register_app_scheme(context.get(), context_.assets);
  save_downloads_in_download_folder(context.get());
  connect(context.get(), "download-started", on_download_started, this);
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(context.get(), TRUE);
    connect(context.get(), "automation-started", on_automation_started, this);
  }
  return context;
}

// Creates the window, the web context, the view and the bridge, in that order, without loading or
// showing anything; build does both later.
void Shell::make_window() {
  const manifest::WindowConfig& config = context_.main_window;
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, std::string(config.title).c_str());
  gtk_window_set_default_size(window, config.size.width, config.size.height);
  GdkGeometry hints{};
  hints.min_width = config.min_size.width;
  hints.min_height = config.min_size.height;
  // The mask tells GTK that only the two minimum fields of `hints` are filled in; the zeroed ones
  // are ignored.
  gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  if (config.centered) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_role(window, std::string(config.label).c_str());
  connect(window_, "delete-event", on_delete_event, this);

  web_context_ = make_web_context();
  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  // The context, the content manager and the automation flag can only be given at construction,
  // hence g_object_new instead of setters afterwards. The view holds its own references, so the
  // local `content` may go at the end of this function.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_.get(),
                                       "user-content-manager", content.get(), "is-controlled-by-automation",
                                       options_.automation ? TRUE : FALSE, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_enable_developer_extras(settings, TRUE);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  tidy_context_menu(view_);
  bridge_ = std::make_unique<Bridge>(view_, content.get(), random_token(),
                                     [this](std::string name, std::string args, Resolver resolver) {
                                       router_.route(std::move(name), std::move(args), std::move(resolver));
                                     });
  // Has to come before the first load: a script injected at document start reaches only documents
  // loaded after it was added.
  if (options_.automation) add_repaint_tick(content.get());
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
}

// The order matters. The icon is decoded first, so a bad one fails before any window exists.
// Services are registered and signals connected before the load starts, so the page's first call
// finds its service and the first navigation meets the policy. The handlers also use
// `shell_services_`, which is null until it is made here.
Result<void> Shell::build() {
  auto icon = decode_icon(context_.default_window_icon);
  if (!icon) return err("the default window icon: " + icon.error());
  gtk_window_set_default_icon(icon->get());
  make_window();
  gtk_window_set_icon(GTK_WINDOW(window_), icon->get());

  dialogs_ = std::make_unique<DialogService>([this] { return GTK_WINDOW(window_); });
  window_service_ = std::make_unique<WindowService>(GTK_WINDOW(window_), view_);
  router_.add_service("event", [this](services::ServiceCall call) { events_.call(std::move(call)); });
  router_.add_service("dialog", [this](services::ServiceCall call) { dialogs_->call(std::move(call)); });
  router_.add_service("window", [this](services::ServiceCall call) { window_service_->call_window(std::move(call)); });
  router_.add_service("webview",
                      [this](services::ServiceCall call) { window_service_->call_webview(std::move(call)); });
  shell_services_ = std::make_unique<ShellServices>();
  shell_services_->add_to(router_);
  connect(view_, "load-changed", on_load_changed, this);
  // The window shows the app and nothing else; see navigation_policy.hpp.
  connect(view_, "decide-policy", on_decide_policy, this);
  connect(view_, "create", on_create, this);

  // The page starts loading while the tray is set up; the window is shown only after the setup.
  webkit_web_view_load_uri(view_, (std::string(kAppOrigin) + "/" + std::string(context_.main_window.page)).c_str());
  // A failed setup returns before the window is ever shown, and run_shell then ends with 1.
  if (auto setup = on_app_setup(); !setup) return setup;
  // Work that the startup task posts waits for gtk_main, so a hide requested there takes effect
  // after this show and is not undone by it.
  gtk_widget_show_all(window_);
  return {};
}

// The tray is stored before the startup task is spawned, so that the task can already ask
// tray_icon_shown. When the tray cannot be built, the task is never started.
Result<void> Shell::on_app_setup() {
  auto tray = Tray::create(TrayOptions{
      .id = std::string(context_.main_window.label),
      .title = std::string(context_.identity.product_name),
      .tooltip = std::string(context_.identity.product_name),
      .icon_png = context_.default_window_icon,
      .menu = hooks_.tray_menu,
      .menu_on_left_click = false,
      .on_icon_event = [this](const TrayIconEvent& event) { hooks_.tray_icon_event(*this, event); },
      .on_menu_event = [this](std::string_view id) { hooks_.tray_menu_event(*this, id); },
  });
  if (!tray) return err("failed to build the tray icon: " + tray.error());
  tray_ = std::move(tray).value();
  runtime_.spawn(hooks_.startup(*this));
  return {};
}

int Shell::run() {
  gtk_main();
  return exit_code_.load();
}

// May be called from any thread: the script text is made here, so `event` and `payload` need not
// outlive the call, and only the evaluation is posted. Success means queued, not received. The
// name is dumped as JSON to become a quoted string literal. Invalid UTF-8 in the payload is
// replaced instead of throwing; the name has no such allowance.
Result<void> Shell::emit(std::string_view event, const Json& payload) {
  std::string script = event_script(Json(event).dump(), payload.dump(-1, ' ', false, Json::error_handler_t::replace));
  shell::post_to_main([this, script = std::move(script)] {
    // Read when the job runs, not when emit was called, since the view may have moved to another
    // page in between.
    const char* uri = webkit_web_view_get_uri(view_);
    // Events are the app's own; a page of another origin hears none of them.
    if (uri == nullptr || !is_app_origin(uri)) return;
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
  });
  return {};
}

// The lambda is mutable because it moves `on_answer` out of its capture, which works since a
// posted job runs once.
void Shell::ask(MessageDialog dialog, std::function<void(bool)> on_answer) {
  shell::post_to_main([this, dialog = std::move(dialog), on_answer = std::move(on_answer)]() mutable {
    ask_question(GTK_WINDOW(window_), dialog.title, dialog.message, GTK_MESSAGE_QUESTION,
                 {dialog.yes_label, dialog.no_label}, std::move(on_answer));
  });
}

void Shell::show_message(std::string title, std::string message) {
  shell::post_to_main([this, title = std::move(title), message = std::move(message)] {
    ask_question(GTK_WINDOW(window_), title, message, GTK_MESSAGE_INFO, {"确定", ""}, [](bool) {});
  });
}

void Shell::pick_folder(std::string title, std::function<void(std::optional<std::filesystem::path>)> on_chosen) {
  shell::post_to_main([this, title = std::move(title), on_chosen = std::move(on_chosen)]() mutable {
    choose_folder(GTK_WINDOW(window_), title, std::move(on_chosen));
  });
}

// Runs on the caller's thread and returns the real outcome, whereas the window methods below
// report success as soon as their work is queued.
Result<void> Shell::open_url(std::string_view url) { return shell_services_->open_with_desktop(url); }

Result<void> Shell::show_main_window() {
  shell::post_to_main([this] { gtk_widget_show(window_); });
  return {};
}

Result<void> Shell::hide_main_window() {
  shell::post_to_main([this] { gtk_widget_hide(window_); });
  return {};
}

Result<void> Shell::focus_main_window() {
  shell::post_to_main([this] { gtk_window_present(GTK_WINDOW(window_)); });
  return {};
}

Result<void> Shell::minimize_main_window() {
  shell::post_to_main([this] { gtk_window_iconify(GTK_WINDOW(window_)); });
  return {};
}

// The code is stored before the quit is posted, so run is sure to see it once the loop has ended.
// If exit is called again before then, the later code wins.
void Shell::exit(int code) {
  exit_code_.store(code);
  shell::post_to_main([] { gtk_main_quit(); });
}

// Returning FALSE would let GTK destroy the window, while `window_` and `view_` are still used by
// later posted work.
gboolean Shell::on_delete_event(GtkWidget*, GdkEvent*, gpointer self) {
  auto* shell = static_cast<Shell*>(self);
  shell->hooks_.close_requested(*shell);
  return TRUE;  // the window stays; the answer decides
}

void Shell::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // Committed is the moment the new document takes the old one's place. At the earlier load events
  // the navigation can still fail and leave the old page standing.
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<Shell*>(self)->shell_services_->page_replaced();
}

// Goes through emit, so the page hears of it on a later turn of the loop, and only if the app's
// own page is showing then.
void Shell::on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  (void)static_cast<Shell*>(self)->emit(kDownloadStartedEvent, Json(download_address(download)));
}

// Translates WebKit's decision into a NavigationRequest and acts on the answer. FALSE leaves the
// decision to WebKit's default handling; TRUE means it has been made here. `request.address` only
// views the URI inside `decision`, so it must not be kept beyond this call.
gboolean Shell::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self) {
  auto* shell = static_cast<Shell*>(self);
  NavigationRequest request;
  WebKitURIRequest* uri_request = nullptr;
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    // What frames and resources load is not the window's concern.
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
    uri_request = webkit_response_policy_decision_get_request(response);
    request.step = PolicyStep::TopFrameResponse;
  } else {
    // Navigation and new-window decisions share this type, so one cast serves both; only the step
    // tells them apart.
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    uri_request = webkit_navigation_action_get_request(action);
    request.step = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ? PolicyStep::NewWindow : PolicyStep::Navigation;
    request.link_clicked = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  }
  const char* uri = webkit_uri_request_get_uri(uri_request);
  request.address = uri != nullptr ? uri : "";
  // Asked once per decision, after the step and address are filled in, because is_shell_load reads
  // both and also changes `shell_load_`.
  request.started_by_shell = shell->is_shell_load(request);
  const NavigationDecision decided = decide_navigation(request);
  if (decided == NavigationDecision::Go) return FALSE;  // WebKit's own handling: load, save, or show
  // This is what stops the load; returning TRUE alone would only claim the decision.
  webkit_policy_decision_ignore(decision);
  shell->carry_out(decided, request.address);
  return TRUE;
}

// Always answers null, so no second view is made. An https address is handed to the desktop and a
// blob: one is refused with a warning, while an address of the app gives Go and nothing further
// happens.
GtkWidget* Shell::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  // window.open asks for the window straight away, without a new-window decision first.
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  NavigationRequest request{.address = uri != nullptr ? uri : "", .step = PolicyStep::NewWindow};
  const NavigationDecision decided = decide_navigation(request);
  if (decided != NavigationDecision::Go) static_cast<Shell*>(self)->carry_out(decided, request.address);
  return nullptr;  // the app has one window
}

// Must not be called with Go, as whatever is not Refuse gets opened. The desktop receives the full
// address; only the log gets the shortened one.
void Shell::carry_out(NavigationDecision decided, std::string_view address) {
  const std::string shown = shown_address(address);
  if (decided == NavigationDecision::Refuse) {
    logger::warn(kNavigationLog, "Refused to go to " + shown);
  } else if (auto opened = shell_services_->open_with_desktop(address); !opened) {
    logger::error(kNavigationLog, "Cannot open " + shown + " outside the app: " + opened.error());
  } else {
    logger::info(kNavigationLog, "Opened " + shown + " outside the app");
  }
}

// Recognises a shell load in two steps. At the navigation the address equals the view's own, so it
// is noted in `shell_load_`; at the top frame's response the note is matched. An automation
// session's load of a web page thus passes both times, whereas a script setting `location` to that
// page leaves no note and is stopped at the response.
bool Shell::is_shell_load(const NavigationRequest& request) {
  if (request.step == PolicyStep::TopFrameResponse) {
    const bool own = !shell_load_.empty() && request.address == shell_load_;
    // The note is good for one response; a later load of the same address by the page is judged on
    // its own.
    if (own) shell_load_.clear();
    return own;
  }
  // A load the shell starts is the view's address already when WebKit asks about it; one the page
  // starts is not.
  const char* shown = webkit_web_view_get_uri(view_);
  if (request.step != PolicyStep::Navigation || shown == nullptr || request.address != shown) return false;
  // Copies the text, since the request's view of it ends with the current decision while the
  // response arrives later.
  shell_load_ = request.address;
  return true;
}

void Shell::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Tolvane");
  webkit_application_info_set_version(info, 0, 9, 2);
  webkit_automation_session_set_application_info(session, info);
  // The session holds its own reference by now, so this drops only the one from the constructor.
  webkit_application_info_unref(info);
  connect(session, "create-web-view", on_automation_create_web_view, self);
}

// Hands the driver the app's existing view instead of a new one. WebKit accepts only a view
// created as controlled by automation, which make_window sees to under the same option.
WebKitWebView* Shell::on_automation_create_web_view(WebKitAutomationSession*, gpointer self) {
  return static_cast<Shell*>(self)->view_;
}

}  // namespace

// The kernel ends each argument with a NUL. For "app\0--automation\0x\0" the pieces start at 0, 4
// and 17: the first is the program and is skipped, the second sets the flag, and both later ones
// are kept in `arguments`. The start then becomes 19, the size, so the final NUL adds no empty
// argument. If the file cannot be read, the defaults are returned.
ShellOptions shell_options_from_process() {
  ShellOptions options;
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
  std::size_t start = 0;
  bool first = true;
  while (start < all.size()) {
    const std::size_t end = all.find('\0', start);
    std::string argument = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!first) {
      if (argument == "--automation") options.automation = true;
      options.arguments.push_back(std::move(argument));
    }
    first = false;
    // Without this break a last piece lacking its NUL would make `end + 1` wrap round to 0 and the
    // loop start over forever.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return options;
}

// Returns 1 when the lock, the display or the build fails, 0 when another instance is already
// running, and otherwise the code given to exit. The lock is settled before GTK is initialised, so
// a later launch needs no display.
int run_shell(const manifest::AppContext& context, const ShellOptions& options, ShellHooks hooks) {
  // A later launch only asks the running one to come forward; it never opens a window of its own.
  static std::atomic<Shell*> running{nullptr};
  auto dir = services::single_instance::default_dir();
  if (!dir) {
    std::fprintf(stderr, "[SingleInstance] %s\n", dir.error().c_str());
    return 1;
  }
  auto instance = services::single_instance::acquire(
      *dir, context.identity.identifier, [](std::vector<std::string>, std::string) {
        // The Shell is touched only from the main loop. A launch arriving during the build waits
        // in the queue until the loop turns; should `running` still be null then, the request is
        // dropped. Nothing is captured, as `running` is static.
        shell::post_to_main([] {
          if (Shell* shell = running.load()) shell->on_second_instance();
        });
      });
  if (!instance) {
    std::fprintf(stderr, "[SingleInstance] %s\n", instance.error().c_str());
    return 1;
  }
  if (std::holds_alternative<services::single_instance::Secondary>(*instance)) return 0;
  // Held for the whole process: the lock ends with it.
  static auto primary = std::move(std::get<0>(*instance));

  // Set before GTK is initialised, because GDK takes the window's class from the program name.
  g_set_prgname(kProgramName);
  g_set_application_name(std::string(context.identity.product_name).c_str());
  // Unlike gtk_init, this returns on failure instead of ending the process, which leaves room for
  // the message and the exit code.
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "failed to open a display: is DISPLAY or WAYLAND_DISPLAY set?\n");
    return 1;
  }
  // Lives until the process ends: run-time tasks may still hold it when the exit is taken.
  auto* shell = new Shell(context, options, std::move(hooks));
  if (auto built = shell->build(); !built) {
    std::fprintf(stderr, "failed to set up the application: %s\n", built.error().c_str());
    return 1;
  }
  // Published only after a successful build, so a second launch never reaches a half-built Shell.
  running.store(shell);
  return shell->run();
}

}  // namespace tol_vane_desktop_lib::shell
