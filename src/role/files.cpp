/*
 * File access for the role store, built in layers: open_for_reading vets the descriptor, read_all
 * drains it, and read_bytes and read_utf8 combine the two. Writing is handed to the shared helper
 * in utils.
 */
#include "role/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "utils/file_io.hpp"
#include "utils/text.hpp"

namespace tol_vane_desktop_lib::role {
namespace fs = std::filesystem;

Result<utils::UniqueFd> open_for_reading(const fs::path& path) {
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer. The type is checked
  // afterwards on the descriptor, so the file checked is the file read.
  utils::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return err(utils::os_error_text(errno));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return err(utils::os_error_text(errno));
  if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return err("not a regular file");
  return fd;
}

// Starts at the descriptor's current offset and leaves closing to the caller; an error discards
// what was read so far.
Result<std::string> read_all(int fd) {
  std::string content;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return err(utils::os_error_text(errno));
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

Result<std::string> read_bytes(const fs::path& path) {
  auto fd = open_for_reading(path);
  if (!fd) return err(fd.error());
  return read_all(fd->get());
}

Result<std::string> read_utf8(const fs::path& path) {
  auto content = read_bytes(path);
  // A failed read skips this test and returns its own error.
  if (content && !utils::is_valid_utf8(*content)) return err("stream did not contain valid UTF-8");
  return content;
}

Result<void> replace_file(const fs::path& target, std::span<const std::uint8_t> bytes) {
  return utils::replace_file(target, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

}  // namespace tol_vane_desktop_lib::role
