/*
 * Answers the page's event commands. Commands that carry an event name have it checked first, then
 * listen hands out a number, emit passes the payload to the broadcast callback, and emit_to does
 * so only when its target matches this window's label. No handler table is kept here: the sole
 * changing state is the atomic id counter. Each path settles the resolver once, by resolve or
 * reject.
 */
#include "services/event_service.hpp"


namespace tol_vane_desktop_lib::services {
namespace {

// Event names as the page may use them: letters, digits, "-", "/", ":" and "_".
bool valid_event_name(const Json& name) {
  if (!name.is_string()) return false;
  const auto& text = name.get_ref<const std::string&>();
  if (text.empty()) return false;
  for (const char c : text) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                         c == '/' || c == ':' || c == '_';
    if (!allowed) return false;
  }
  return true;
}

// A target is a label or {"kind": ..., "label": ...}; "Any" and no target reach every page.
bool targets_window(const Json& target, const std::string& label) {
  if (target.is_null()) return true;
  if (target.is_string()) return target.get_ref<const std::string&>() == label;
  if (!target.is_object()) return false;
  if (target.value("kind", "") == "Any") return true;
  return target.value("label", "") == label;
}

}  // namespace

EventService::EventService(Broadcast broadcast, std::string window_label)
    : broadcast_(std::move(broadcast)), window_label_(std::move(window_label)) {}

void EventService::call(ServiceCall call) {
  // The conditional yields a temporary, which this const reference keeps alive until the function
  // returns. A missing event becomes null, and the name check refuses that.
  const Json& event = call.args.contains("event") ? call.args["event"] : Json();
  if (call.command == "listen" || call.command == "unlisten" || call.command == "emit" ||
      call.command == "emit_to") {
    if (!valid_event_name(event)) {
      call.resolver.reject(
          "invalid args `event` for command `plugin:event|" + call.command +
          "`: Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
      return;
    }
  }
  if (call.command == "listen") {
    // fetch_add returns the value before the increment, so ids run 1, 2, 3 and stay distinct even
    // when calls overlap.
    call.resolver.resolve(Json(next_listener_id_.fetch_add(1)));
  } else if (call.command == "unlisten") {
    call.resolver.resolve(Json());
  } else if (call.command == "emit") {
    broadcast_(event.get<std::string>(), call.args.contains("payload") ? call.args["payload"] : Json());
    call.resolver.resolve(Json());
  } else if (call.command == "emit_to") {
    // An emit_to for another label is still resolved, just without a broadcast; a missing target
    // turns into null, which matches.
    if (targets_window(call.args.contains("target") ? call.args["target"] : Json(), window_label_)) {
      broadcast_(event.get<std::string>(), call.args.contains("payload") ? call.args["payload"] : Json());
    }
    call.resolver.resolve(Json());
  } else {
    call.resolver.reject("Command plugin:event|" + call.command + " not found");
  }
}

}  // namespace tol_vane_desktop_lib::services
