/*
 * Sole ownership of a POSIX descriptor: moving hands the number on and leaves -1 behind, so one
 * object at a time closes it, through reset().
 */
#pragma once
// A file descriptor that closes itself.
#include <unistd.h>

#include <utility>

namespace tol_vane_desktop_lib::services {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset() {
    // The field turns -1 before close runs, so a second reset or the destructor finds nothing to
    // close.
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  }

 private:
  int fd_ = -1;
};

}  // namespace tol_vane_desktop_lib::services
