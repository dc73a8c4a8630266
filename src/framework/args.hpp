#pragma once
// Reading a command's arguments from the page's object. Keys are camelCase; values are read
// strictly: a float is not an integer, a byte is an integer from 0 to 255, a text is a JSON string.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "types/json.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::args {

// "invalid args `<key>` for command `<command>`: <reason>"
std::string invalid_args(std::string_view key, std::string_view command, std::string_view reason);

// How a value shows in a reason: "integer `5`", "floating point `1.5`", "string \"x\"", "null", ...
std::string describe(const Json& value);

// "invalid type: <what the value is>, expected <expected>"
std::string invalid_type(const Json& value, std::string_view expected);

// Parses the page's argument text. Empty text is the empty object. A duplicated key anywhere, text
// that is not JSON, or a value that is not an object is refused; `key` names the top-level key
// under which the fault sits, when there is one.
struct ParseFailure {
  std::string key;
  std::string reason;
};
Result<Json> parse_arguments(std::string_view text, ParseFailure& failure);

// Decoder<T>::decode(value) turns one argument value into a parameter of type T; the error text is
// the reason. Modules with record arguments add their own specialisations.
template <class T>
struct Decoder;

template <>
struct Decoder<std::string> {
  static Result<std::string> decode(const Json& value);
};

template <>
struct Decoder<bool> {
  static Result<bool> decode(const Json& value);
};

template <>
struct Decoder<std::vector<std::uint8_t>> {
  static Result<std::vector<std::uint8_t>> decode(const Json& value);
};

template <class T>
struct Decoder<std::optional<T>> {
  static Result<std::optional<T>> decode(const Json& value) {
    if (value.is_null()) return std::optional<T>();
    auto inner = Decoder<T>::decode(value);
    if (!inner) return err(inner.error());
    return std::optional<T>(std::move(*inner));
  }
};

template <class T>
inline constexpr bool is_optional = false;
template <class T>
inline constexpr bool is_optional<std::optional<T>> = true;

// Looks `key` up in the argument object and decodes it; a missing key is an error unless T is
// optional.
template <class T>
Result<T> read(const Json& object, std::string_view key, std::string_view command) {
  auto found = object.find(key);
  if (found == object.end()) {
    if constexpr (is_optional<T>) {
      return T();
    } else {
      return err(invalid_args(key, command, "missing required key `" + std::string(key) + "`"));
    }
  }
  auto decoded = Decoder<T>::decode(*found);
  if (!decoded) return err(invalid_args(key, command, decoded.error()));
  return decoded;
}

}  // namespace tol_vane_desktop_lib::args
