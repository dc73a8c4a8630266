#pragma once
// plugin:http: the page's fetch of remote addresses through the native side, which the web view
// cannot reach itself. `fetch` checks a request and answers its id, `fetch_send` answers the
// response head, `fetch_read_body` the body piece by piece in Base64, and `fetch_cancel` stops it.
// Transfers run on one thread the service owns.
#include <memory>

#include "services/service_call.hpp"

namespace tol_vane_desktop_lib::services::http {

class HttpService {
 public:
  HttpService();
  // Cancels every request (waiting calls answer "request cancelled") and joins the thread.
  ~HttpService();
  HttpService(const HttpService&) = delete;
  HttpService& operator=(const HttpService&) = delete;

  // From any thread; the answer comes from the service's thread, or at once for a call it refuses.
  void call(ServiceCall call);

  // Cancels every request made so far, as the page that made them is gone and nobody can read
  // them any more. Calls made after this one are not touched.
  void cancel_all();

 private:
  class Loop;
  std::unique_ptr<Loop> loop_;
};

}  // namespace tol_vane_desktop_lib::services::http
