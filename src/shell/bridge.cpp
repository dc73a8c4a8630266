#include "shell/bridge.hpp"

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/bridge_script.hpp"
#include "shell/gobject_ptr.hpp"
#include "shell/main_thread.hpp"
#include "shell/scheme.hpp"

namespace tol_vane_desktop_lib::shell {
namespace {

// Holds the reply until the command answers; released only on the main thread.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context, std::shared_ptr<const unsigned> page)
      : reply_(webkit_script_message_reply_ref(reply)), context_(retain(context)), page_(std::move(page)),
        asked_on_(*page_) {}
  ~PendingReply() { webkit_script_message_reply_unref(reply_); }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  // An answer that comes after the page reloaded or went elsewhere is dropped here: the promise
  // it settles went with the page's old document.
  void send(const std::string& envelope) {
    if (*page_ != asked_on_) return;
    GObjectPtr<JSCValue> value(jsc_value_new_string(context_.get(), envelope.c_str()));
    webkit_script_message_reply_return_value(reply_, value.get());
  }

 private:
  WebKitScriptMessageReply* reply_;
  GObjectPtr<JSCContext> context_;
  std::shared_ptr<const unsigned> page_;
  unsigned asked_on_;
};

std::string envelope(const Answer& answer) {
  std::string text = answer.ok ? R"({"ok":true,"value":)" : R"({"ok":false,"error":)";
  text += answer.value.dump(-1, ' ', false, Json::error_handler_t::replace);
  text += '}';
  return text;
}

// Answers given on the main thread wait here and leave together at the start of the next turn of
// the main loop. WebKit wakes its connection's thread for a reply sent while that thread sleeps,
// and the web process in turn; with many calls in flight, replies sent one command body apart
// would each pay for those wake-ups, while replies sent together share them. The flush runs at
// the loop's highest priority, so replies keep their order among themselves and against the jobs
// posted to the main loop, as when they were sent at once.
class Outbox {
 public:
  void add(std::shared_ptr<PendingReply> reply, std::string envelope) {
    queue_.push_back({std::move(reply), std::move(envelope)});
    if (queue_.size() == 1) g_idle_add_full(G_PRIORITY_HIGH, flush, this, nullptr);
  }

 private:
  struct Item {
    std::shared_ptr<PendingReply> reply;
    std::string envelope;
  };

  static gboolean flush(gpointer self) {
    std::vector<Item> leaving;
    leaving.swap(static_cast<Outbox*>(self)->queue_);
    for (Item& item : leaving) item.reply->send(item.envelope);
    return G_SOURCE_REMOVE;
  }

  std::vector<Item> queue_;  // main thread only
};

Outbox& outbox() {
  static auto* instance = new Outbox;  // lives as long as the main loop may run its flush
  return *instance;
}

}  // namespace

Bridge::Bridge(WebKitWebView* view, WebKitUserContentManager* content, std::string token, Route route)
    : view_(view), token_(std::move(token)), route_(std::move(route)) {
  connect(view_, "load-changed", on_load_changed, this);
  const std::string name(kBridgeHandlerName);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, name.c_str(), nullptr);
  connect(content, ("script-message-with-reply-received::" + name).c_str(), on_message, this);

  const std::string script = bridge_script(token_);
  const char* const allowed[] = {"tolvane://localhost/*", nullptr};
  WebKitUserScript* user_script =
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
  webkit_user_content_manager_add_script(content, user_script);
  webkit_user_script_unref(user_script);
}

gboolean Bridge::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                            gpointer self) {
  // Refused calls return FALSE: WebKit answers them with undefined, which tells the caller nothing.
  return static_cast<Bridge*>(self)->accept(value, reply) ? TRUE : FALSE;
}

void Bridge::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event == WEBKIT_LOAD_COMMITTED) ++*static_cast<Bridge*>(self)->page_;
}

bool Bridge::accept(JSCValue* value, WebKitScriptMessageReply* reply) {
  const char* uri = webkit_web_view_get_uri(view_);
  if (uri == nullptr || !is_app_origin(uri) || !jsc_value_is_string(value)) return false;
  GCharPtr text(jsc_value_to_string(value));
  const std::string_view message(text.get());
  // "<token>\n<name>\n<arguments>": only the app's own top frame knows the token.
  const auto first = message.find('\n');
  if (first == std::string_view::npos || message.substr(0, first) != token_) return false;
  const auto second = message.find('\n', first + 1);
  if (second == std::string_view::npos) return false;

  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value), page_);
  // The reply is WebKit's and must also be released on the main thread: an answer from another
  // thread hands the only reference to the posted job, so none is left to drop on the way back.
  Resolver resolver([pending = std::move(pending)](Answer answer) mutable {
    std::string reply_text = envelope(answer);
    if (on_main_thread()) {
      outbox().add(std::move(pending), std::move(reply_text));
    } else {
      post_to_main([pending = std::move(pending), reply_text = std::move(reply_text)] { pending->send(reply_text); });
    }
  });
  try {
    route_(std::string(message.substr(first + 1, second - first - 1)), std::string(message.substr(second + 1)),
           std::move(resolver));
  } catch (const std::exception& e) {
    // A resolver the route moved from answers itself when dropped; one it kept answers here.
    if (resolver.pending()) resolver.reject(e.what());
  }
  return true;
}

}  // namespace tol_vane_desktop_lib::shell
