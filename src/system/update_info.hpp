#pragma once
// The update manifest on the download server, and how two dotted versions compare.
#include <optional>
#include <string>
#include <string_view>

#include "types/result.hpp"

namespace tol_vane_desktop_lib::system::updater {

struct UpdateInfo {
  std::string version;
  std::string notes;
  std::string pub_date;  // read, not used
  std::optional<std::string> download_url;
  std::optional<std::string> win_download_url;  // read, not used on this platform
  std::optional<std::string> mac_download_url;  // read, not used on this platform
  std::optional<std::string> linux_download_url;
};

// A JSON object with the keys above (others ignored), or a JSON array of the same values in that
// order, of which the first three are required. The error names what is wrong ("missing field
// `notes`"). An empty or null address counts as absent.
Result<UpdateInfo> parse_update_info(std::string_view body);

// Where a Linux user downloads: the Linux address, else the general one.
std::optional<std::string> linux_download_address(const UpdateInfo& info);

// Fields between dots that are not unsigned 32-bit numbers are dropped ("1.0.0-beta" is 1.0); a
// missing field counts as 0. -1 when a is older than b, 1 when newer, 0 when the same.
int compare_versions(std::string_view a, std::string_view b);

}  // namespace tol_vane_desktop_lib::system::updater
