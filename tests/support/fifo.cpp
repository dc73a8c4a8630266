#include "fifo.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <utility>

namespace tolvane_test {

UnansweredFifo::UnansweredFifo(std::filesystem::path path) : path_(std::move(path)) {
  if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed: " + path_.string());
  watchdog_ = std::thread([this] {
    using namespace std::chrono_literals;
    std::unique_lock lock(mutex_);
    if (stop_.wait_for(lock, 5s, [this] { return stopping_; })) return;
    released_ = true;
    do {
      // Read and write at once: never blocks, and counts as the writer a blocked reader waits for.
      const int fd = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
    } while (!stop_.wait_for(lock, 50ms, [this] { return stopping_; }));
  });
}

UnansweredFifo::~UnansweredFifo() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_all();
  watchdog_.join();
}

}  // namespace tolvane_test
