#pragma once
// plugin:event: the page's listen and unlisten (the page keeps its handlers; the shell hands out
// their ids), and its emit and emit_to, which reach every page of the application.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "services/service_call.hpp"

namespace tol_vane_desktop_lib::services {

class EventService {
 public:
  using Broadcast = std::function<void(const std::string& event, const Json& payload)>;

  EventService(Broadcast broadcast, std::string window_label);

  void call(ServiceCall call);

 private:
  Broadcast broadcast_;
  std::string window_label_;
  std::atomic<std::uint64_t> next_listener_id_{1};
};

}  // namespace tol_vane_desktop_lib::services
