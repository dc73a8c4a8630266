#pragma once
// plugin:window and plugin:webview for the one main window: the queries the page may make and the
// maximise toggle. On the main thread.
#include <webkit2/webkit2.h>

#include "services/service_call.hpp"

namespace tol_vane_desktop_lib::shell {

class WindowService {
 public:
  WindowService(GtkWindow* window, WebKitWebView* view) : window_(window), view_(view) {}
  void call_window(services::ServiceCall call);
  void call_webview(services::ServiceCall call);

 private:
  GtkWindow* window_;
  WebKitWebView* view_;
};

}  // namespace tol_vane_desktop_lib::shell
