#pragma once
// The list of linked folders, kept in ~/.tol-vane/workspaces.json. Other programs and earlier
// versions read that file, so its bytes keep one fixed form.
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "types/json.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::workspace {

struct WorkspaceFolder {
  std::string id;        // a version-4 UUID, made when the folder is added
  std::string path;      // as the page gave it, not normalised
  std::string name;      // as the page gave it
  std::string added_at;  // local RFC 3339 time, see format_added_at

  bool operator==(const WorkspaceFolder&) const = default;
};

// Keys in the order id, path, name, added_at: the file's and the answers' order.
Json to_json(const WorkspaceFolder& folder);

struct WorkspaceConfig {
  std::vector<WorkspaceFolder> folders;  // in the order of adding
};

// <home>/.tol-vane/workspaces.json; <home> is "." when no home folder can be found.
std::filesystem::path get_config_path();

// Never fails: a missing, unreadable or malformed file reads as an empty list, and so does anything
// but a regular file (a FIFO, a device). Malformed means anything but one JSON object with a
// `folders` array whose elements each hold the four keys as strings; unknown keys are ignored.
WorkspaceConfig load_config();

// Writes the whole list: two-space indentation, no line break at the end. The text goes to a
// temporary file beside the list and is renamed over it, so a reader or a crash never meets half a
// file. Callers that change the list hold `folder_list_lock()` from load to save.
Result<void> save_config(const WorkspaceConfig& config);

// The one lock that serialises every read-change-write of the list within the process.
std::mutex& folder_list_lock();

// Local time with a numeric offset (never "Z"), as 2025-03-04T10:20:30.123+08:00; the fraction has
// 3, 6 or 9 digits, as few as its non-zero digits need, and is left out when zero.
std::string format_added_at(std::chrono::system_clock::time_point at);

}  // namespace tol_vane_desktop_lib::workspace
