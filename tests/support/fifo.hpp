#pragma once
// A FIFO that no one ever writes to: the file a reader must never wait on.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace tolvane_test {

// Makes the FIFO at `path` (its folder must exist). Should a reader still be blocked on it a few
// seconds later, the FIFO is opened and closed from here, over and over, so that the reader sees
// the end of the file and a regression fails its test instead of hanging it; `released()` tells.
class UnansweredFifo {
 public:
  explicit UnansweredFifo(std::filesystem::path path);
  ~UnansweredFifo();
  UnansweredFifo(const UnansweredFifo&) = delete;
  UnansweredFifo& operator=(const UnansweredFifo&) = delete;

  bool released() const { return released_; }

 private:
  std::filesystem::path path_;
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::atomic<bool> released_{false};
  std::thread watchdog_;
};

}  // namespace tolvane_test
