#pragma once
// A lock that tasks on the run time wait for without holding up a worker thread: waiting forever,
// for a limited time, or not at all. Waiters are served in arrival order.
#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "framework/runtime.hpp"

namespace tol_vane_desktop_lib::sidecar {

class AsyncMutex;

// Ownership of the lock; unlocks when it goes away.
class [[nodiscard]] AsyncLock {
 public:
  AsyncLock(AsyncLock&& other) noexcept : mutex_(std::exchange(other.mutex_, nullptr)) {}
  AsyncLock& operator=(AsyncLock&& other) noexcept;
  AsyncLock(const AsyncLock&) = delete;
  AsyncLock& operator=(const AsyncLock&) = delete;
  ~AsyncLock() { unlock(); }

  void unlock();

 private:
  friend class AsyncMutex;
  explicit AsyncLock(AsyncMutex* mutex) : mutex_(mutex) {}
  AsyncMutex* mutex_;
};

class AsyncMutex {
 public:
  AsyncMutex() = default;
  AsyncMutex(const AsyncMutex&) = delete;
  AsyncMutex& operator=(const AsyncMutex&) = delete;

  Task<AsyncLock> lock();
  // Empty when the lock stayed busy for `limit`.
  Task<std::optional<AsyncLock>> lock_for(std::chrono::steady_clock::duration limit);
  // Empty when the lock is busy right now.
  std::optional<AsyncLock> try_lock();
  // How many wait for the lock right now, so that a test can queue its waiters in a known order.
  std::size_t waiting_for_testing();

 private:
  friend class AsyncLock;
  struct Waiter;

  static constexpr auto kForever = std::chrono::steady_clock::duration::max();
  Task<bool> acquire(std::chrono::steady_clock::duration limit);
  void release();
  static Task<void> wake_after(std::shared_ptr<Waiter> waiter, std::chrono::steady_clock::duration limit);
  void give_up(const std::shared_ptr<Waiter>& waiter);
  void forget(const std::shared_ptr<Waiter>& waiter);  // with `state_` held

  std::mutex state_;
  bool locked_ = false;
  std::deque<std::shared_ptr<Waiter>> waiters_;
};

}  // namespace tol_vane_desktop_lib::sidecar
