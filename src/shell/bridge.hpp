#pragma once
// The page-to-native bridge of one web view: window.__TOLVANE_IPC__ in the app's own top frame, a
// message handler with reply, and nothing for any other origin or frame.
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "framework/resolver.hpp"

namespace tol_vane_desktop_lib::shell {

class Bridge {
 public:
  // name, arguments as JSON text, the call's resolver. On the main thread.
  using Route = std::function<void(std::string name, std::string args_json, Resolver resolver)>;

  Bridge(WebKitWebView* view, WebKitUserContentManager* content, std::string token, Route route);
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  bool accept(JSCValue* value, WebKitScriptMessageReply* reply);

  WebKitWebView* view_;
  std::string token_;
  Route route_;
  // Counts the documents the view has shown; an answer for an earlier one has nobody to go to.
  // Main thread only; shared with the answers still on their way.
  std::shared_ptr<unsigned> page_ = std::make_shared<unsigned>(0);
};

}  // namespace tol_vane_desktop_lib::shell
