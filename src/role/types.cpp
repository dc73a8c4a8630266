/*
 * Converts role records between C++ structs and JSON. Text first passes parse_strict, which
 * refuses repeated keys; a from_json function then pulls the fields out through a FieldReader and
 * returns either a complete record or the first fault. Nested values recurse, a config into its
 * roles and a role into its theme, and the enclosing level puts its key in front of the inner
 * error. The other direction is to_json, which config_file_text turns into text.
 */
#include "role/types.hpp"

#include <limits>
#include <set>
#include <utility>

#include "framework/args.hpp"

namespace tol_vane_desktop_lib::role {
namespace {

// The null is written out rather than the key left off, and FieldReader::optional reads it back as
// absent.
Json optional_text(const std::optional<std::string>& value) { return value ? Json(*value) : Json(); }

// Reads the fields of one JSON object, keeping the first fault. A fault inside a field is prefixed
// with the field's name ("theme: missing field `bg`", "roles[2]: name: ...") so that it can be found
// in a file.
class FieldReader {
 public:
  // Keeps only a reference, so `value` must outlive the reader. A value that is not an object
  // records its fault here, and every later read then returns before it looks for a key.
  FieldReader(const Json& value, std::string_view expected) : object_(value) {
    if (!value.is_object()) fail(args::invalid_type(value, expected));
  }

  bool ok() const { return fault_.empty(); }
  const std::string& fault() const { return fault_; }

  void text(std::string_view key, std::string& out) {
    if (const Json* value = required(key)) read_text(*value, key, out);
  }

  // The string is created before it is read, because read_text needs something to write into.
  // After a fault it stays behind empty, which is harmless as the callers drop the whole record.
  void optional_text(std::string_view key, std::optional<std::string>& out) {
    const Json* value = optional(key);
    if (value == nullptr) return;
    out.emplace();
    read_text(*value, key, *out);
  }

  // A wrong element is reported with its zero-based index: a number in third place gives
  // "allowed_tools[2]: ...". The loop ends at that element because ok() turns false.
  void texts(std::string_view key, std::vector<std::string>& out) {
    const Json* value = required(key);
    if (value == nullptr) return;
    if (!value->is_array()) return fail_at(key, args::invalid_type(*value, "a sequence"));
    out.reserve(value->size());
    for (std::size_t i = 0; i < value->size() && ok(); ++i) {
      read_text((*value)[i], std::string(key) + "[" + std::to_string(i) + "]", out.emplace_back());
    }
  }

  // Accepts whole numbers only; 1.0 is refused as a wrong type.
  void seconds(std::string_view key, std::int64_t& out) {
    const Json* value = required(key);
    if (value == nullptr) return;
    // Tested first because is_number_integer is also true for unsigned values. Without the range
    // check 9223372036854775808, one above the i64 maximum, would turn negative in the cast.
    if (value->is_number_unsigned()) {
      if (value->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return fail_at(key, "invalid value: integer `" + value->dump() + "`, expected i64");
      }
      out = static_cast<std::int64_t>(value->get<std::uint64_t>());
    } else if (value->is_number_integer()) {
      out = value->get<std::int64_t>();
    } else {
      fail_at(key, args::invalid_type(*value, "i64"));
    }
  }

  void theme(std::string_view key, std::optional<RoleTheme>& out) {
    const Json* value = optional(key);
    if (value == nullptr) return;
    auto theme = role_theme_from_json(*value);
    if (!theme) return fail_at(key, theme.error());
    out = std::move(*theme);
  }

  // One bad role refuses the whole list. Prefixes add up on the way out, so a role without a name
  // at index 2 reads "roles[2]: missing field `name`".
  void roles(std::string_view key, std::vector<CustomRole>& out) {
    const Json* value = required(key);
    if (value == nullptr) return;
    if (!value->is_array()) return fail_at(key, args::invalid_type(*value, "a sequence"));
    for (std::size_t i = 0; i < value->size() && ok(); ++i) {
      auto role = custom_role_from_json((*value)[i]);
      if (!role) return fail_at(std::string(key) + "[" + std::to_string(i) + "]", role.error());
      out.push_back(std::move(*role));
    }
  }

 private:
  // Null counts as absent only for optional keys.
  const Json* optional(std::string_view key) {
    // Null is also the answer once a fault is recorded, so a caller's single null check covers
    // both "absent" and "already failed".
    if (!ok()) return nullptr;
    auto found = object_.find(key);
    if (found == object_.end() || found->is_null()) return nullptr;
    return &*found;
  }

  // A key that is present but null is handed back as a value, and the caller then refuses it as
  // the wrong type instead of as missing.
  const Json* required(std::string_view key) {
    if (!ok()) return nullptr;
    auto found = object_.find(key);
    if (found == object_.end()) {
      fail("missing field `" + std::string(key) + "`");
      return nullptr;
    }
    return &*found;
  }

  void read_text(const Json& value, std::string_view key, std::string& out) {
    if (!value.is_string()) return fail_at(key, args::invalid_type(value, "a string"));
    out = value.get<std::string>();
  }

  void fail_at(std::string_view key, const std::string& reason) {
    fail(std::string(key) + ": " + reason);
  }

  // The first fault wins; later ones would hide the place where reading went wrong.
  void fail(const std::string& reason) {
    if (ok()) fault_ = reason;
  }

  const Json& object_;
  std::string fault_;
};

// Thrown out of the parser's callback to stop at the first repeated key.
struct DuplicateKey {
  std::string key;
};

// Json::parse alone accepts a repeated key without complaint, so the callback watches the keys as
// they arrive.
Result<Json> parse_strict(std::string_view text) {
  // One set of seen keys per object still open, innermost last. {"a":{"b":1},"b":2} passes because
  // the two "b" land in different sets; {"a":1,"a":2} stops with "duplicate field `a`".
  std::vector<std::set<std::string>> open_objects;
  auto watch = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) {
      open_objects.emplace_back();
    } else if (event == Json::parse_event_t::object_end) {
      // Keys that follow belong to the enclosing object again, so its set must be back on top.
      if (!open_objects.empty()) open_objects.pop_back();
    } else if (event == Json::parse_event_t::key) {
      auto key = parsed.get<std::string>();
      // Thrown because returning false would only discard the value and let the parse go on.
      if (!open_objects.empty() && !open_objects.back().insert(key).second) throw DuplicateKey{key};
    }
    return true;
  };
  try {
    return Json::parse(text.begin(), text.end(), watch);
  } catch (const DuplicateKey& duplicate) {
    return err("duplicate field `" + duplicate.key + "`");
  } catch (const Json::exception& e) {
    return err(e.what());
  }
}

}  // namespace

Json to_json(const RoleTheme& theme) {
  Json j = Json::object();
  j["bg"] = theme.bg;
  j["text"] = theme.text;
  j["border"] = optional_text(theme.border);
  j["icon_bg"] = theme.icon_bg;
  j["active_indicator"] = optional_text(theme.active_indicator);
  return j;
}

// Writes system_prompt as it is held; a caller that wants it empty in config.json must clear it
// first.
Json to_json(const CustomRole& role) {
  Json j = Json::object();
  j["id"] = role.id;
  j["name"] = role.name;
  j["description"] = role.description;
  j["icon"] = role.icon;
  j["system_prompt"] = role.system_prompt;
  j["greeting"] = optional_text(role.greeting);
  j["mcp_servers"] = role.mcp_servers;
  j["allowed_tools"] = role.allowed_tools;
  j["disallowed_tools"] = role.disallowed_tools;
  j["theme"] = role.theme ? to_json(*role.theme) : Json();
  j["created_at"] = role.created_at;
  j["updated_at"] = role.updated_at;
  return j;
}

// The reads need no checks in between: after a fault the rest do nothing, and the one ok() test at
// the end decides. Their order settles which fault is reported, so with both `bg` and `text`
// missing the error names `bg`.
Result<RoleTheme> role_theme_from_json(const Json& value) {
  RoleTheme theme;
  FieldReader read(value, "struct RoleTheme");
  read.text("bg", theme.bg);
  read.text("text", theme.text);
  read.optional_text("border", theme.border);
  read.text("icon_bg", theme.icon_bg);
  read.optional_text("active_indicator", theme.active_indicator);
  if (!read.ok()) return err(read.fault());
  return theme;
}

// Only greeting and theme may be absent or null. The id is taken as any string; whether it can
// name a folder is not checked here.
Result<CustomRole> custom_role_from_json(const Json& value) {
  CustomRole role;
  FieldReader read(value, "struct CustomRole");
  read.text("id", role.id);
  read.text("name", role.name);
  read.text("description", role.description);
  read.text("icon", role.icon);
  read.text("system_prompt", role.system_prompt);
  read.optional_text("greeting", role.greeting);
  read.texts("mcp_servers", role.mcp_servers);
  read.texts("allowed_tools", role.allowed_tools);
  read.texts("disallowed_tools", role.disallowed_tools);
  read.theme("theme", role.theme);
  read.seconds("created_at", role.created_at);
  read.seconds("updated_at", role.updated_at);
  if (!read.ok()) return err(read.fault());
  return role;
}

// The version must be a string but is not compared with anything.
Result<CustomRolesConfig> custom_roles_config_from_json(const Json& value) {
  CustomRolesConfig config;
  FieldReader read(value, "struct CustomRolesConfig");
  read.text("version", config.version);
  read.roles("roles", config.roles);
  if (!read.ok()) return err(read.fault());
  return config;
}

Result<CustomRole> parse_custom_role(std::string_view text) {
  auto json = parse_strict(text);
  if (!json) return err(json.error());
  return custom_role_from_json(*json);
}

Result<CustomRolesConfig> parse_custom_roles_config(std::string_view text) {
  auto json = parse_strict(text);
  if (!json) return err(json.error());
  return custom_roles_config_from_json(*json);
}

// dump throws on a string that is not valid UTF-8; the catch turns that into an error result so
// that no exception reaches the caller.
Result<std::string> config_file_text(const CustomRole& role) {
  try {
    return to_json(role).dump(2);
  } catch (const Json::exception& e) {
    return err(e.what());
  }
}

}  // namespace tol_vane_desktop_lib::role
