#pragma once
#include <string>
#include <string_view>

namespace tol_vane_desktop_lib::shell {

// The message handler's name: window.webkit.messageHandlers.<name>.
inline constexpr std::string_view kBridgeHandlerName = "tolvane";

// The script injected at document start into the app's own top frame. It defines
// window.__TOLVANE_IPC__ and signs every message with `token`, which no other frame learns.
std::string bridge_script(std::string_view token);

// The script that hands one native event to the page's listeners.
std::string event_script(std::string_view event_json, std::string_view payload_json);

}  // namespace tol_vane_desktop_lib::shell
