// The floor the shell is measured against: one GTK window with one web view that serves the same
// built page from the same kind of scheme and answers every bridge message at once. Whatever the
// application costs beyond this program is the shell's own (dispatcher, services, tray, settings).
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <string>
#include <string_view>

#include "manifest/packed_tables.hpp"
#include "shell/gobject_ptr.hpp"

namespace {

using tol_vane_desktop_lib::manifest::Asset;
using tol_vane_desktop_lib::manifest::AssetTable;
using tol_vane_desktop_lib::shell::GBytesPtr;
using tol_vane_desktop_lib::shell::GObjectPtr;

constexpr const char* kScheme = "tolvane";
constexpr std::string_view kOrigin = "tolvane://localhost";
constexpr const char* kPage = "tolvane://localhost/index.html";
constexpr const char* kHandlerName = "tolvane";
constexpr const char* kReply = R"({"ok":true,"value":null})";

// The application's message shape and reply parsing, without its checks and event plumbing. The
// token has the application's length; nothing here checks it.
constexpr const char* kBridgeScript = R"JS((function () {
  'use strict';
  var channel = window.webkit.messageHandlers.tolvane;
  var post = channel.postMessage.bind(channel);
  var token = '0123456789abcdef0123456789abcdef';
  function invoke(cmd, args) {
    var text = JSON.stringify(args === undefined || args === null ? {} : args);
    return post(token + '\n' + String(cmd) + '\n' + text).then(function (reply) {
      var answer = JSON.parse(reply);
      if (answer.ok) return answer.value;
      throw answer.error;
    });
  }
  Object.defineProperty(window, '__TOLVANE_IPC__', { value: Object.freeze({ invoke: invoke }) });
})();
)JS";

struct Floor {
  AssetTable assets;
  WebKitWebView* view = nullptr;
};

template <class Fn>
void connect(gpointer instance, const char* signal, Fn* handler, gpointer data) {
  g_signal_connect(instance, signal, reinterpret_cast<GCallback>(handler), data);
}

// The same response the application gives: status, content type and the same three headers.
void finish(WebKitURISchemeRequest* request, guint status, const char* reason, const char* content_type,
            GBytesPtr body) {
  const gsize size = g_bytes_get_size(body.get());
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(body.get()));
  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_status(response.get(), status, reason);
  webkit_uri_scheme_response_set_content_type(response.get(), content_type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type);
  soup_message_headers_append(headers, "Content-Length", std::to_string(size).c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void not_found(WebKitURISchemeRequest* request) {
  constexpr const char* kText = "Not Found";
  finish(request, 404, kText, "text/plain; charset=utf-8", GBytesPtr(g_bytes_new_static(kText, std::strlen(kText))));
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& floor = *static_cast<const Floor*>(data);
  if (!std::string_view(webkit_uri_scheme_request_get_uri(request)).starts_with(kOrigin)) {
    not_found(request);
    return;
  }
  const std::string_view path = webkit_uri_scheme_request_get_path(request);
  auto found = floor.assets.find_asset(path.empty() || path == "/" ? std::string_view("/index.html") : path);
  if (!found || !found->has_value()) {
    not_found(request);
    return;
  }
  auto* asset = new Asset(std::move(**found));
  GBytesPtr body(g_bytes_new_with_free_func(asset->bytes.data(), asset->bytes.size(),
                                            [](gpointer owner) { delete static_cast<Asset*>(owner); }, asset));
  finish(request, 200, "OK", asset->content_type.c_str(), std::move(body));
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  GObjectPtr<JSCValue> answer(jsc_value_new_string(jsc_value_get_context(message), kReply));
  webkit_script_message_reply_return_value(reply, answer.get());
  return TRUE;
}

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<Floor*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "bare_webview");
  webkit_application_info_set_version(info, 1, 0, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  connect(session, "create-web-view", on_create_web_view, data);
}

bool wants_automation(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--automation") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const bool automation = wants_automation(argc, argv);
  if (!gtk_init_check(&argc, &argv)) return 1;
  // Lives until the process ends, like the application's shell.
  auto* floor = new Floor{tol_vane_desktop_lib::manifest::packed::page_assets()};

  GObjectPtr<WebKitWebContext> context(webkit_web_context_new());
  webkit_web_context_register_uri_scheme(context.get(), kScheme, serve, floor, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  if (automation) {
    webkit_web_context_set_automation_allowed(context.get(), TRUE);
    connect(context.get(), "automation-started", on_automation_started, floor);
  }

  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  webkit_user_content_manager_register_script_message_handler_with_reply(content.get(), kHandlerName, nullptr);
  connect(content.get(), "script-message-with-reply-received::tolvane", on_message, nullptr);
  const char* const allowed[] = {"tolvane://localhost/*", nullptr};
  WebKitUserScript* script = webkit_user_script_new(kBridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
  webkit_user_content_manager_add_script(content.get(), script);
  webkit_user_script_unref(script);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare_webview");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  connect(window, "destroy", gtk_main_quit, nullptr);
  floor->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(),
                                             "user-content-manager", content.get(), "is-controlled-by-automation",
                                             automation ? TRUE : FALSE, nullptr));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(floor->view));
  webkit_web_view_load_uri(floor->view, kPage);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
