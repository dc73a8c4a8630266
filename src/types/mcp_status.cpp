#include "types/mcp_status.hpp"

namespace tol_vane_desktop_lib::types {

McpStatus McpStatus::for_port(bool running, std::uint16_t port) {
  return {running, port, "http://localhost:" + std::to_string(port) + "/mcp"};
}

Json to_json(const McpStatus& status) {
  Json j = Json::object();
  j["running"] = status.running;
  j["port"] = status.port;
  j["url"] = status.url;
  return j;
}

std::string debug_string(const McpStatus& status) {
  // The url is quoted the way a debug print quotes text: backslash and quote escaped.
  std::string quoted = "\"";
  for (char c : status.url) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return std::string("McpStatus { running: ") + (status.running ? "true" : "false") +
         ", port: " + std::to_string(status.port) + ", url: " + quoted + " }";
}

}  // namespace tol_vane_desktop_lib::types
