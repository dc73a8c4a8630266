#pragma once
#include <cstdint>
#include <string>

#include "types/json.hpp"

namespace tol_vane_desktop_lib::types {

// Status of one tool sidecar: whether its port answered when asked.
struct McpStatus {
  bool running = false;
  std::uint16_t port = 0;
  std::string url;

  // "http://localhost:<port>/mcp", also while the service is not running.
  static McpStatus for_port(bool running, std::uint16_t port);

  bool operator==(const McpStatus&) const = default;
};

Json to_json(const McpStatus& status);
// The console form: McpStatus { running: true, port: 18064, url: "http://localhost:18064/mcp" }
std::string debug_string(const McpStatus& status);

}  // namespace tol_vane_desktop_lib::types
