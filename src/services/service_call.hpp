#pragma once
// A shell service command from the page, after the bridge has checked its grant. Each service takes
// the command's name without the "plugin:<service>|" prefix, the page's argument object and the
// resolver of the page's promise, and answers exactly once, from any thread.
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/resolver.hpp"
#include "types/json.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::services {

struct ServiceCall {
  std::string command;
  Json args;
  Resolver resolver;
};

// The refusal of a granted command this platform has no form of.
std::string not_supported(std::string_view service, std::string_view command);

// An optional argument: `fallback` when it is absent or null, an "invalid args" text naming the key
// and the command when it has another JSON type than T (bool, double, std::string or Json).
template <class T>
Result<T> optional_arg(const Json& args, std::string_view key, std::string_view command, T fallback) {
  const auto found = args.find(key);
  if (found == args.end() || found->is_null()) return fallback;
  const char* expected = nullptr;
  if constexpr (std::is_same_v<T, bool>) {
    if (found->is_boolean()) return found->template get<bool>();
    expected = "a boolean";
  } else if constexpr (std::is_same_v<T, double>) {
    if (found->is_number()) return found->template get<double>();
    expected = "a number";
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (found->is_string()) return found->template get<std::string>();
    expected = "a string";
  } else {
    static_assert(std::is_same_v<T, Json>);
    if (found->type() == fallback.type()) return *found;
    expected = fallback.is_array() ? "an array" : "an object";
  }
  return err("invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: expected " +
             expected);
}

}  // namespace tol_vane_desktop_lib::services
