/*
 * Turns a service's callback answer into a plain return value for tests. answer_of builds a
 * ServiceCall whose Resolver fulfils a promise, hands it to a callable and waits on the future;
 * call_service supplies a callable that passes it to the service. A missing answer becomes a
 * failed Answer after the limit.
 */
#pragma once
// Calls a desktop service the way the bridge does and waits for its one answer.
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <utility>

#include "hang_limit.hpp"
#include "services/service_call.hpp"

namespace tolvane_test {

template <class Deliver>
tol_vane_desktop_lib::Answer answer_of(
    Deliver&& deliver, std::string command,
    tol_vane_desktop_lib::Json args = tol_vane_desktop_lib::Json::object()) {
  // Shared with the Resolver, which can outlive this function when the wait runs out; a late
  // answer then still finds a live promise.
  auto promise = std::make_shared<std::promise<tol_vane_desktop_lib::Answer>>();
  auto future = promise->get_future();
  deliver(tol_vane_desktop_lib::services::ServiceCall{
      std::move(command), std::move(args),
      tol_vane_desktop_lib::Resolver(
          [promise](tol_vane_desktop_lib::Answer answer) { promise->set_value(std::move(answer)); })});
  if (future.wait_for(kHangLimit) != std::future_status::ready) {
    return {false, tol_vane_desktop_lib::Json("test: no answer within the hang limit")};
  }
  return future.get();
}

template <class Service>
tol_vane_desktop_lib::Answer call_service(
    const Service& service, std::string command,
    tol_vane_desktop_lib::Json args = tol_vane_desktop_lib::Json::object()) {
  return answer_of([&](tol_vane_desktop_lib::services::ServiceCall call) { service.call(std::move(call)); },
                   std::move(command), std::move(args));
}

}  // namespace tolvane_test
