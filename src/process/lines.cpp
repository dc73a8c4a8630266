/*
 * Turns a pipe's byte stream into lines: read_lines collects chunks in a carry-over string, cuts
 * it at each newline and passes the pieces through deliver, which trims and filters them before
 * the callback.
 */
#include "process/lines.hpp"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include "utils/text.hpp"

namespace tol_vane_desktop_lib::process {
namespace {

void deliver(std::string_view line, const std::function<void(std::string_view)>& on_line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (utils::is_valid_utf8(line)) on_line(line);
}

}  // namespace

void read_lines(utils::UniqueFd fd, const std::function<void(std::string_view line)>& on_line) {
  std::array<char, 8192> buffer{};
  std::string pending;
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    // A read error ends the loop like end of file, so the tail is still delivered.
    if (got <= 0) break;
    pending.append(buffer.data(), static_cast<std::size_t>(got));
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
      // The view points into pending and is valid only during the callback.
      deliver(std::string_view(pending).substr(start, end - start), on_line);
    }
    // Keeps the unfinished tail: after "ab\ncd" start is 3, so "cd" waits for the next chunk.
    pending.erase(0, start);
  }
  if (!pending.empty()) deliver(pending, on_line);
  fd.reset();
}

}  // namespace tol_vane_desktop_lib::process
