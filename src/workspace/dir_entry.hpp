#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "types/json.hpp"

namespace tol_vane_desktop_lib::workspace {

// One entry of a directory listing, described without following links.
struct DirEntry {
  std::string name;                     // invalid UTF-8 replaced by U+FFFD
  std::string path;                     // the listed path as given, joined with the name
  bool is_dir = false;                  // a link is never a directory here
  std::uint64_t size = 0;               // the entry's own size
  std::optional<std::string> modified;  // local "%Y-%m-%d %H:%M:%S"
};

// Keys in the order name, path, is_dir, size, modified.
Json to_json(const DirEntry& entry);

}  // namespace tol_vane_desktop_lib::workspace
