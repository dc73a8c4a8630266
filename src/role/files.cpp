#include "role/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <utility>

#include "utils/text.hpp"

namespace tol_vane_desktop_lib::role {
namespace fs = std::filesystem;

namespace {

std::string system_error_text(int code) { return std::generic_category().message(code); }

// Closes the descriptor on every path out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  // Closing can report a late write error; the caller must see it.
  int close() { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

// Unique per process and call, so that overlapping writers never share a temporary file.
fs::path temporary_beside(const fs::path& target) {
  static std::atomic<unsigned long> counter{0};
  return target.parent_path() / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter.fetch_add(1)));
}

// 0, or the errno of the write that failed.
int write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace

Result<std::string> read_bytes(const fs::path& path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return err(system_error_text(errno));
  std::string content;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return err(system_error_text(errno));
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

Result<std::string> read_utf8(const fs::path& path) {
  auto content = read_bytes(path);
  if (content && !utils::is_valid_utf8(*content)) return err("stream did not contain valid UTF-8");
  return content;
}

Result<void> replace_file(const fs::path& target, std::span<const std::uint8_t> bytes) {
  const fs::path temporary = temporary_beside(target);
  Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.get() < 0) return err(system_error_text(errno));

  auto fail = [&](int code) -> Result<void> {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return err(system_error_text(code));
  };
  if (const int code = write_all(fd.get(), bytes); code != 0) return fail(code);
  // Flushed before the rename: after a crash the new name never points at unwritten blocks.
  if (::fsync(fd.get()) != 0) return fail(errno);
  if (fd.close() != 0) return fail(errno);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);
  return {};
}

}  // namespace tol_vane_desktop_lib::role
