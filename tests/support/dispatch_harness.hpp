#pragma once
// Calls a dispatcher the way the bridge does and waits for the one answer.
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "framework/dispatcher.hpp"
#include "hang_limit.hpp"

namespace tolvane_test {

struct Call {
  bool handled = false;
  std::shared_ptr<std::promise<tol_vane_desktop_lib::Answer>> promise;
  std::future<tol_vane_desktop_lib::Answer> future;
  // An invocation the dispatcher did not take stays here, unanswered, as the bridge would hold it.
  std::optional<tol_vane_desktop_lib::Invocation> untaken;

  bool answered_now() const {
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }
  tol_vane_desktop_lib::Answer wait() {
    if (future.wait_for(kHangLimit) != std::future_status::ready) {
      return {false, tol_vane_desktop_lib::Json("test: no answer within the hang limit")};
    }
    return future.get();
  }
};

inline Call call(tol_vane_desktop_lib::Dispatcher& dispatcher, std::string name, std::string args_json = "{}") {
  Call result;
  result.promise = std::make_shared<std::promise<tol_vane_desktop_lib::Answer>>();
  result.future = result.promise->get_future();
  auto promise = result.promise;
  tol_vane_desktop_lib::Invocation invocation{
      std::move(name), std::move(args_json),
      tol_vane_desktop_lib::Resolver([promise](tol_vane_desktop_lib::Answer answer) {
        promise->set_value(std::move(answer));
      })};
  result.handled = dispatcher.dispatch_command(invocation);
  if (!result.handled) result.untaken.emplace(std::move(invocation));
  return result;
}

}  // namespace tolvane_test
