// Reading a child's output line by line: endings, odd bytes and lines longer than the buffer.
#include "process/lines.hpp"

#include <sys/socket.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tol_vane_desktop_lib::process {
namespace {

using Lines = std::vector<std::string>;

// What read_lines delivers for `bytes`, all written at once by another thread.
Lines lines_of(const std::string& bytes, int* writer_after = nullptr) {
  int fds[2];
  EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
  std::thread writer([&] {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fds[1], bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fds[1], SHUT_WR);
  });
  Lines lines;
  read_lines(utils::UniqueFd(fds[0]), [&](std::string_view line) { lines.emplace_back(line); });
  writer.join();
  if (writer_after != nullptr) {
    *writer_after = fds[1];
  } else {
    ::close(fds[1]);
  }
  return lines;
}

TEST(ReadLines, Table) {
  const std::string long_line(20000, 'x');
  const std::string below_buffer(8191, 'a');
  const struct {
    const char* name;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"nothing", "", {}},
      {"line feeds", "one\ntwo\n", {"one", "two"}},
      {"CRLF", "one\r\ntwo\r\n", {"one", "two"}},
      {"last line without an ending", "one\nlast", {"one", "last"}},
      {"last line with only a CR", "one\nlast\r", {"one", "last"}},
      {"empty lines kept", "a\n\n\r\nb\n", {"a", "", "", "b"}},
      {"a CR inside a line stays", "a\rb\n", {"a\rb"}},
      {"invalid UTF-8 skipped, the rest kept", "ok\nbad \xff\xfe\nafter\n", {"ok", "after"}},
      {"overlong form skipped", "\xc0\xaf\nnext\n", {"next"}},
      {"UTF-8 text kept", "中文 ✓\n", {"中文 ✓"}},
      {"line longer than the buffer", long_line + "\ntail", {long_line, "tail"}},
      {"CRLF split across the buffer", below_buffer + "\r\nb", {below_buffer, "b"}},
      {"character split across the buffer", below_buffer + "é\n", {below_buffer + "é"}},
  };
  for (const auto& c : cases) EXPECT_EQ(lines_of(c.bytes), c.lines) << c.name;
}

TEST(ReadLines, ClosesTheDescriptorAtTheEnd) {
  int writer = -1;
  lines_of("x\n", &writer);
  // The writer's end sees its peer gone (end of file) rather than nothing to read yet.
  char byte = 0;
  EXPECT_EQ(::recv(writer, &byte, 1, MSG_DONTWAIT), 0);
  ::close(writer);
}

}  // namespace
}  // namespace tol_vane_desktop_lib::process
