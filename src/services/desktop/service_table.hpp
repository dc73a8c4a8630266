#pragma once
// How a desktop service answers a call: look the command up in the service's table, read the
// arguments, run the body, answer once. Unknown names, bad arguments and exceptions all reject.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/service_call.hpp"
#include "types/json.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::services {

// The page's argument object of one command; every refusal names the key and the command.
class CallArgs {
 public:
  CallArgs(const Json& args, std::string_view command) : args_(args), command_(command) {}

  Result<std::string> text(std::string_view key) const;
  // Missing and null both read as none.
  Result<std::optional<std::string>> optional_text(std::string_view key) const;
  Result<std::vector<std::string>> text_list(std::string_view key) const;
  Result<std::int64_t> integer(std::string_view key) const;
  bool has(std::string_view key) const;  // present and not null

  std::string_view command() const { return command_; }

 private:
  const Json* find(std::string_view key) const;
  std::string refuse(std::string_view key, std::string_view reason) const;

  const Json& args_;
  std::string_view command_;
};

template <class Service>
struct ServiceCommand {
  std::string_view name;
  Result<Json> (*body)(const Service& service, const CallArgs& args);
};

// "Command plugin:<service>|<name> not found"
std::string unknown_command(std::string_view service, std::string_view command);

template <class Service, std::size_t N>
void answer_from_table(std::string_view service_name, const std::array<ServiceCommand<Service>, N>& table,
                       const Service& service, ServiceCall call) {
  const auto row = std::find_if(table.begin(), table.end(), [&](const ServiceCommand<Service>& entry) {
    return entry.name == call.command;
  });
  if (row == table.end()) {
    call.resolver.reject(unknown_command(service_name, call.command));
    return;
  }
  try {
    call.resolver.answer(row->body(service, CallArgs(call.args, call.command)));
  } catch (const std::exception& e) {
    call.resolver.reject("plugin:" + std::string(service_name) + "|" + call.command + " failed: " + e.what());
  }
}

}  // namespace tol_vane_desktop_lib::services
