#pragma once
// What the page hands to the agent server's start and what it gets back.
#include <cstdint>
#include <optional>
#include <string>

#include "framework/args.hpp"
#include "types/json.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::veyra::server {

inline constexpr std::uint16_t kVeyraPort = 7726;

// Only the token reaches the server; the other three are accepted for the page's sake and dropped.
struct VeyraConfig {
  std::optional<std::string> api_key;
  std::optional<std::string> base_url;
  std::optional<std::string> model;
  std::optional<std::string> auth_token;
};

// Absent or null keys are none, unknown keys are ignored; any other value than a string refuses
// the record, and the text names the key.
Result<VeyraConfig> veyra_config_from_json(const Json& value);

struct VeyraStatus {
  bool running = false;
  std::uint16_t port = kVeyraPort;
  std::optional<std::string> ws_url;

  bool operator==(const VeyraStatus&) const = default;
};

// Every status answered carries the socket address, also while the server is down.
VeyraStatus veyra_status(bool running);

Json to_json(const VeyraStatus& status);

}  // namespace tol_vane_desktop_lib::veyra::server

namespace tol_vane_desktop_lib::args {

template <>
struct Decoder<veyra::server::VeyraConfig> {
  static Result<veyra::server::VeyraConfig> decode(const Json& value) {
    return veyra::server::veyra_config_from_json(value);
  }
};

}  // namespace tol_vane_desktop_lib::args
