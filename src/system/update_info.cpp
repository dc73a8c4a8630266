#include "system/update_info.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

#include "types/json.hpp"

namespace tol_vane_desktop_lib::system::updater {
namespace {

constexpr std::size_t kRequiredFields = 3;
constexpr std::array<const char*, 7> kFields{"version",          "notes",            "pub_date",
                                             "download_url",     "win_download_url", "mac_download_url",
                                             "linux_download_url"};

std::array<std::string*, kRequiredFields> required_fields(UpdateInfo& info) {
  return {&info.version, &info.notes, &info.pub_date};
}

std::array<std::optional<std::string>*, kFields.size() - kRequiredFields> address_fields(UpdateInfo& info) {
  return {&info.download_url, &info.win_download_url, &info.mac_download_url, &info.linux_download_url};
}

Result<void> read_field(const Json& value, std::size_t index, UpdateInfo& info) {
  const char* name = kFields[index];
  if (index < kRequiredFields) {
    if (!value.is_string()) return err(std::string("invalid type for field `") + name + "`: expected a string");
    *required_fields(info)[index] = value.get<std::string>();
    return {};
  }
  if (value.is_null()) return {};
  if (!value.is_string()) return err(std::string("invalid type for field `") + name + "`: expected a string");
  if (!value.get_ref<const std::string&>().empty()) {
    *address_fields(info)[index - kRequiredFields] = value.get<std::string>();
  }
  return {};
}

Result<UpdateInfo> from_object(const Json& object) {
  UpdateInfo info;
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    const auto found = object.find(kFields[i]);
    if (found == object.end()) {
      if (i < kRequiredFields) return err(std::string("missing field `") + kFields[i] + "`");
      continue;
    }
    if (auto read = read_field(*found, i, info); !read) return err(read.error());
  }
  return info;
}

Result<UpdateInfo> from_array(const Json& array) {
  if (array.size() < kRequiredFields || array.size() > kFields.size()) {
    return err("invalid length " + std::to_string(array.size()) + ", expected " +
               std::to_string(kRequiredFields) + " to " + std::to_string(kFields.size()) + " values");
  }
  UpdateInfo info;
  for (std::size_t i = 0; i < array.size(); ++i) {
    if (auto read = read_field(array[i], i, info); !read) return err(read.error());
  }
  return info;
}

std::vector<std::uint32_t> version_numbers(std::string_view version) {
  std::vector<std::uint32_t> numbers;
  while (true) {
    const std::size_t dot = version.find('.');
    const std::string_view field = version.substr(0, dot);
    std::uint32_t number = 0;
    const auto [end, failure] = std::from_chars(field.data(), field.data() + field.size(), number);
    if (!field.empty() && failure == std::errc() && end == field.data() + field.size()) numbers.push_back(number);
    if (dot == std::string_view::npos) break;
    version.remove_prefix(dot + 1);
  }
  return numbers;
}

}  // namespace

Result<UpdateInfo> parse_update_info(std::string_view body) {
  Json parsed;
  try {
    parsed = Json::parse(body);
  } catch (const Json::parse_error& e) {
    return err(e.what());
  }
  if (parsed.is_object()) return from_object(parsed);
  if (parsed.is_array()) return from_array(parsed);
  return err("invalid type: expected an object or an array");
}

std::optional<std::string> linux_download_address(const UpdateInfo& info) {
  return info.linux_download_url ? info.linux_download_url : info.download_url;
}

int compare_versions(std::string_view a, std::string_view b) {
  const auto left = version_numbers(a);
  const auto right = version_numbers(b);
  for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
    const std::uint32_t x = i < left.size() ? left[i] : 0;
    const std::uint32_t y = i < right.size() ? right[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace tol_vane_desktop_lib::system::updater
