/*
 * Turns the page's JSON into a VeyraConfig and a VeyraStatus back into JSON. Each config key goes
 * through the same optional-string check, and the first bad one ends the decoding.
 */
#include "veyra/server/types.hpp"

#include <string_view>

namespace tol_vane_desktop_lib::veyra::server {
namespace {

// Tells three cases apart: a missing or null key succeeds with no value, a string succeeds with
// its text, even an empty one, and anything else, such as a number, is an error.
Result<std::optional<std::string>> optional_text(const Json& object, std::string_view key) {
  auto found = object.find(key);
  if (found == object.end() || found->is_null()) return std::optional<std::string>();
  if (!found->is_string()) return err(std::string(key) + ": " + args::invalid_type(*found, "a string"));
  return std::optional<std::string>(found->get<std::string>());
}

}  // namespace

Result<VeyraConfig> veyra_config_from_json(const Json& value) {
  if (!value.is_object()) return err(args::invalid_type(value, "struct VeyraConfig"));
  VeyraConfig config;
  // Pairs each key with the member it fills; a further text option needs only a member and a row
  // here.
  const std::pair<std::string_view, std::optional<std::string>*> fields[] = {
      {"api_key", &config.api_key},
      {"base_url", &config.base_url},
      {"model", &config.model},
      {"auth_token", &config.auth_token},
  };
  for (const auto& [key, out] : fields) {
    auto read = optional_text(value, key);
    if (!read) return err(read.error());
    *out = std::move(*read);
  }
  return config;
}

VeyraStatus veyra_status(bool running) {
  return {running, kVeyraPort, "ws://127.0.0.1:" + std::to_string(kVeyraPort)};
}

Json to_json(const VeyraStatus& status) {
  Json j = Json::object();
  j["running"] = status.running;
  j["port"] = status.port;
  // Without an address the key is still written, as null.
  j["ws_url"] = status.ws_url ? Json(*status.ws_url) : Json();
  return j;
}

}  // namespace tol_vane_desktop_lib::veyra::server
