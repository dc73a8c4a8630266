#pragma once
// File reads and writes of the role store. Error texts are the system's own description of the
// fault, so that callers can put them after their Chinese prefix.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "types/result.hpp"
#include "utils/unique_fd.hpp"

namespace tol_vane_desktop_lib::role {

// Opens `path` for reading, links followed. Anything but a regular file or a folder (which then
// fails on reading, "Is a directory") is refused: a FIFO would hold the caller for ever and a
// device could be endless.
Result<utils::UniqueFd> open_for_reading(const std::filesystem::path& path);

// Every byte from `fd` to the end of its file.
Result<std::string> read_all(int fd);

// open_for_reading, then read_all.
Result<std::string> read_bytes(const std::filesystem::path& path);

// As read_bytes, refusing text that is not UTF-8.
Result<std::string> read_utf8(const std::filesystem::path& path);

// Creates or replaces `target` through a temporary file in the same folder and a rename: a reader
// or a crash sees the old content or the new, never part of it.
Result<void> replace_file(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);
inline Result<void> replace_file(const std::filesystem::path& target, std::string_view bytes) {
  return replace_file(target, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

}  // namespace tol_vane_desktop_lib::role
