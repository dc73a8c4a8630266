#pragma once
// The page-to-native bridge of one web view: window.__TOLVANE_IPC__ in the app's own top frame, a
// message handler with reply, and nothing for any other origin or frame.
#include <webkit2/webkit2.h>

#include <functional>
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
  bool accept(JSCValue* value, WebKitScriptMessageReply* reply);

  WebKitWebView* view_;
  std::string token_;
  Route route_;
};

}  // namespace tol_vane_desktop_lib::shell
