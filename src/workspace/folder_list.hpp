#pragma once
// The list of linked folders, kept in ~/.tol-vane/workspaces.json. Other programs and earlier
// versions read that file, so its bytes keep one fixed form.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "types/json.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::workspace {

// Where a folder was linked: its real path at the time (absolute, no link, "." or ".." in it) and
// the identity of the folder that stood there. Every file command walks to that path and goes on
// only when it finds that same folder.
struct LinkedFolder {
  std::string path;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  bool operator==(const LinkedFolder&) const = default;
};

struct WorkspaceFolder {
  std::string id;        // a version-4 UUID, made when the folder is added
  std::string path;      // as the page gave it, not normalised
  std::string name;      // as the page gave it
  std::string added_at;  // local RFC 3339 time, see format_added_at
  // None for an entry written by an earlier version, until its first use records it.
  std::optional<LinkedFolder> linked;

  bool operator==(const WorkspaceFolder&) const = default;
};

// The answer the page gets: the keys id, path, name, added_at in that order.
Json to_json(const WorkspaceFolder& folder);

struct WorkspaceConfig {
  std::vector<WorkspaceFolder> folders;  // in the order of adding
};

// <home>/.tol-vane/workspaces.json; <home> is "." when no home folder can be found.
std::filesystem::path get_config_path();

// Never fails: a missing, unreadable or malformed file reads as an empty list, and so does anything
// but a regular file (a FIFO, a device). Malformed means anything but one JSON object with a
// `folders` array whose elements each hold the four keys as strings, and either all or none of
// the record's keys `resolved_path` (an absolute path), `device` and `inode` (unsigned integers);
// unknown keys are ignored. Earlier versions read the four keys and ignore the record's.
WorkspaceConfig load_config();

// Writes the whole list: two-space indentation, no line break at the end, each folder's record
// after its four keys. The text goes to a
// temporary file beside the list and is renamed over it, so a reader or a crash never meets half a
// file. Callers that change the list hold `folder_list_lock()` from load to save.
Result<void> save_config(const WorkspaceConfig& config);

// The one lock that serialises every read-change-write of the list within the process.
std::mutex& folder_list_lock();

// Local time with a numeric offset (never "Z"), as 2025-03-04T10:20:30.123+08:00; the fraction has
// 3, 6 or 9 digits, as few as its non-zero digits need, and is left out when zero.
std::string format_added_at(std::chrono::system_clock::time_point at);

}  // namespace tol_vane_desktop_lib::workspace
