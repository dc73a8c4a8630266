#include "utils/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <utility>

#include "utils/unique_fd.hpp"

namespace tol_vane_desktop_lib::utils {
namespace fs = std::filesystem;
namespace {

// Unique per process and call, so that overlapping writers never share a temporary file.
fs::path temporary_beside(const fs::path& target) {
  static std::atomic<unsigned long> counter{0};
  return target.parent_path() / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) +
                                 "-" + std::to_string(counter.fetch_add(1)));
}

}  // namespace

std::string os_error_text(int error) { return std::system_category().message(error); }

Result<void> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return err(os_error_text(errno));
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return {};
}

Result<StagedFile> StagedFile::write(const fs::path& target, std::string_view bytes, std::optional<mode_t> mode) {
  fs::path temporary = temporary_beside(target);
  UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!fd) return err(os_error_text(errno));
  auto fail = [&](std::string text) -> Result<StagedFile> {
    fd.reset();
    ::unlink(temporary.c_str());
    return err(std::move(text));
  };
  // The mode is set before any byte is written: a secret never sits in a file others may read.
  if (mode && ::fchmod(fd.get(), *mode) != 0) return fail(os_error_text(errno));
  if (auto written = write_all(fd.get(), bytes); !written) return fail(written.error());
  // Flushed before the rename: after a crash the new name never points at unwritten blocks.
  if (::fsync(fd.get()) != 0) return fail(os_error_text(errno));
  if (const int closed = fd.close(); closed != 0) return fail(os_error_text(closed));
  return StagedFile(std::move(temporary), target);
}

StagedFile::StagedFile(fs::path temporary, fs::path target)
    : temporary_(std::move(temporary)), target_(std::move(target)) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : temporary_(std::exchange(other.temporary_, fs::path())), target_(std::move(other.target_)) {}

StagedFile::~StagedFile() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

Result<void> StagedFile::commit() {
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return err(os_error_text(errno));
  temporary_.clear();
  // Makes the rename itself durable; a folder that cannot be opened or flushed changes nothing.
  if (UniqueFd folder(::open(target_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); folder) {
    ::fsync(folder.get());
  }
  return {};
}

Result<void> replace_file(const fs::path& target, std::string_view bytes, std::optional<mode_t> mode) {
  auto staged = StagedFile::write(target, bytes, mode);
  if (!staged) return err(staged.error());
  return staged->commit();
}

}  // namespace tol_vane_desktop_lib::utils
