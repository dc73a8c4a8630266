#pragma once
// Writing files so that a crash or a concurrent reader never sees half of one. Error texts are the
// system's own ("No such file or directory"), for callers to put after their own prefix.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "types/result.hpp"

namespace tol_vane_desktop_lib::utils {

std::string os_error_text(int error);

// Writes every byte, retrying short writes and interruptions.
Result<void> write_all(int fd, std::string_view bytes);

// A file written whole beside `target` and flushed, not yet in its place. commit() renames it over
// the target; one dropped without a commit is removed. Several of them let a caller write every
// file of a change before any of them replaces the old one.
class StagedFile {
 public:
  static Result<StagedFile> write(const std::filesystem::path& target, std::string_view bytes,
                                  std::optional<mode_t> mode = std::nullopt);
  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&&) = delete;
  ~StagedFile();

  Result<void> commit();

 private:
  StagedFile(std::filesystem::path temporary, std::filesystem::path target);
  std::filesystem::path temporary_;  // empty once committed or moved from
  std::filesystem::path target_;
};

// Creates or replaces `target` through a temporary file beside it that is flushed and renamed over
// it; the folder is flushed too. `mode` is set on the new file when given (else 0666 less the umask).
Result<void> replace_file(const std::filesystem::path& target, std::string_view bytes,
                          std::optional<mode_t> mode = std::nullopt);

}  // namespace tol_vane_desktop_lib::utils
