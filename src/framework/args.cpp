/*
 * Turns the page's argument text into a JSON object and single values into C++ types, with a
 * readable reason for what is refused. `parse_arguments` handles the text as a whole and reports
 * through `ParseFailure`; the decoders then check one value at a time and build their reasons from
 * `invalid_type` and `describe`. `invalid_args` puts the key and the command in front of a reason.
 * Long strings and parser messages are shortened with `excerpt` before they enter an error.
 */
#include "framework/args.hpp"

#include <set>
#include <vector>

#include "types/excerpt.hpp"

namespace tol_vane_desktop_lib::args {

// An empty key is left out along with its backticks: "invalid args for command `list_directory`:
// ..." against "invalid args `dirPath` for command `list_directory`: ...".
std::string invalid_args(std::string_view key, std::string_view command, std::string_view reason) {
  std::string text = "invalid args ";
  if (!key.empty()) {
    text += "`";
    text += key;
    text += "` ";
  }
  text += "for command `";
  text += command;
  text += "`: ";
  text += reason;
  return text;
}

std::string describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case Json::value_t::number_float: return "floating point `" + value.dump() + "`";
    // Wrapping the excerpt in a Json value again makes `dump` add the quotes and escape what is
    // inside.
    case Json::value_t::string: return "string " + Json(excerpt(value.get_ref<const std::string&>())).dump();
    case Json::value_t::array: return "a sequence";
    case Json::value_t::object: return "a map";
    case Json::value_t::binary:
    case Json::value_t::discarded: break;
  }
  return "an unknown value";
}

std::string invalid_type(const Json& value, std::string_view expected) {
  return "invalid type: " + describe(value) + ", expected " + std::string(expected);
}

namespace {

// Thrown out of the parser's callback to stop at the first repeated key.
struct DuplicateKey {
  std::string key;
};

// The JSON reader's own words for what is wrong and where, with the text it last read, which may
// be the whole of a long string, cut to a short prefix.
std::string parse_fault(std::string_view what) {
  // Removes the library's tag, such as "[json.exception.parse_error.101] ", and keeps the message
  // after it.
  if (what.starts_with("[json.exception.")) {
    if (const auto close = what.find("] "); close != std::string_view::npos) what.remove_prefix(close + 2);
  }
  constexpr std::string_view kLastRead = "; last read: '";
  const auto read = what.find(kLastRead);
  if (read == std::string_view::npos) return "the arguments are not valid JSON: " + excerpt(what);
  std::string_view token = what.substr(read + kLastRead.size());
  // The closing quote is taken off before the cut and put back after it, so a shortened token
  // still ends in a quote.
  if (token.ends_with('\'')) token.remove_suffix(1);
  return "the arguments are not valid JSON: " + std::string(what.substr(0, read)) + std::string(kLastRead) +
         excerpt(token) + "'";
}

}  // namespace

Result<Json> parse_arguments(std::string_view text, ParseFailure& failure) {
  failure = {};
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return Json::object();

  // One set of keys for each object still open, the innermost at the back.
  // {"a":{"x":1},"b":{"x":2}} passes because each x goes into its own set. Without this check the
  // parser would silently keep one value of a repeated key.
  std::vector<std::set<std::string>> open_objects;
  std::string top_key;
  auto watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start: open_objects.emplace_back(); break;
      case Json::parse_event_t::object_end:
        if (!open_objects.empty()) open_objects.pop_back();
        break;
      case Json::parse_event_t::key: {
        auto key = parsed.get<std::string>();
        // Depth 1 is a key of the outermost object. It is kept while deeper keys are read, so
        // {"a":{"x":1,"x":2}} is reported under key "a" with the reason "duplicate field `x`".
        if (depth == 1) top_key = excerpt(key);
        if (!open_objects.empty() && !open_objects.back().insert(key).second) throw DuplicateKey{key};
        break;
      }
      default: break;
    }
    // Returning false would make the parser discard the value.
    return true;
  };

  Json parsed;
  try {
    parsed = Json::parse(text.begin(), text.end(), watch);
  } catch (const DuplicateKey& duplicate) {
    failure = {top_key, "duplicate field `" + excerpt(duplicate.key) + "`"};
    return err(failure.reason);
  } catch (const Json::exception& e) {
    failure = {"", parse_fault(e.what())};
    return err(failure.reason);
  }
  if (!parsed.is_object()) {
    failure = {"", invalid_type(parsed, "a map of arguments")};
    return err(failure.reason);
  }
  return parsed;
}

Result<std::string> Decoder<std::string>::decode(const Json& value) {
  if (!value.is_string()) return err(invalid_type(value, "a string"));
  return value.get<std::string>();
}

Result<bool> Decoder<bool>::decode(const Json& value) {
  if (!value.is_boolean()) return err(invalid_type(value, "a boolean"));
  return value.get<bool>();
}

Result<std::vector<std::uint8_t>> Decoder<std::vector<std::uint8_t>>::decode(const Json& value) {
  if (!value.is_array()) return err(invalid_type(value, "a sequence of bytes"));
  std::vector<std::uint8_t> bytes;
  bytes.reserve(value.size());
  for (const auto& element : value) {
    // True for signed and unsigned integers but not for floats, so 1.0 is refused although its
    // value would fit.
    if (!element.is_number_integer()) return err(invalid_type(element, "u8"));
    // Each number is compared in the signedness it is stored in; a huge unsigned one read as
    // signed could turn negative. 255 is kept, 256 and -1 are refused.
    if (element.is_number_unsigned()) {
      auto number = element.get<std::uint64_t>();
      if (number > 255) return err("invalid value: integer `" + element.dump() + "`, expected u8");
      bytes.push_back(static_cast<std::uint8_t>(number));
    } else {
      auto number = element.get<std::int64_t>();
      if (number < 0 || number > 255) {
        return err("invalid value: integer `" + element.dump() + "`, expected u8");
      }
      bytes.push_back(static_cast<std::uint8_t>(number));
    }
  }
  return bytes;
}

}  // namespace tol_vane_desktop_lib::args
