#include "services/desktop/service_table.hpp"

#include <limits>

#include "framework/args.hpp"

namespace tol_vane_desktop_lib::services {

std::string unknown_command(std::string_view service, std::string_view command) {
  return "Command plugin:" + std::string(service) + "|" + std::string(command) + " not found";
}

const Json* CallArgs::find(std::string_view key) const {
  if (!args_.is_object()) return nullptr;
  const auto found = args_.find(key);
  return found == args_.end() ? nullptr : &*found;
}

std::string CallArgs::refuse(std::string_view key, std::string_view reason) const {
  return args::invalid_args(key, command_, reason);
}

bool CallArgs::has(std::string_view key) const {
  const Json* value = find(key);
  return value != nullptr && !value->is_null();
}

Result<std::string> CallArgs::text(std::string_view key) const {
  const Json* value = find(key);
  if (value == nullptr) return err(refuse(key, "missing required key `" + std::string(key) + "`"));
  if (!value->is_string()) return err(refuse(key, args::invalid_type(*value, "a string")));
  return value->get<std::string>();
}

Result<std::optional<std::string>> CallArgs::optional_text(std::string_view key) const {
  if (!has(key)) return std::optional<std::string>();
  auto value = text(key);
  if (!value) return err(value.error());
  return std::optional<std::string>(std::move(*value));
}

Result<std::vector<std::string>> CallArgs::text_list(std::string_view key) const {
  const Json* value = find(key);
  if (value == nullptr) return err(refuse(key, "missing required key `" + std::string(key) + "`"));
  if (!value->is_array()) return err(refuse(key, args::invalid_type(*value, "a sequence")));
  std::vector<std::string> out;
  for (const auto& item : *value) {
    if (!item.is_string()) return err(refuse(key, args::invalid_type(item, "a string")));
    out.push_back(item.get<std::string>());
  }
  return out;
}

Result<std::int64_t> CallArgs::integer(std::string_view key) const {
  const Json* value = find(key);
  if (value == nullptr) return err(refuse(key, "missing required key `" + std::string(key) + "`"));
  if (value->is_number_unsigned()) {
    const auto number = value->get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(number);
    }
  } else if (value->is_number_integer()) {
    return value->get<std::int64_t>();
  }
  return err(refuse(key, args::invalid_type(*value, "an integer")));
}

}  // namespace tol_vane_desktop_lib::services
