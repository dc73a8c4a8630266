#include "sidecar/async_mutex.hpp"

#include <asio/redirect_error.hpp>

namespace tol_vane_desktop_lib::sidecar {

// A waiter is woken through a channel on its own executor, so the lock belongs to no run time:
// the clean-up after an interrupt takes it from a run time of its own.
struct AsyncMutex::Waiter {
  explicit Waiter(asio::any_io_executor executor) : wake(std::move(executor), 1) {}
  asio::experimental::concurrent_channel<void(std::error_code, bool)> wake;
  bool granted = false;  // the lock was handed to this waiter (guarded by `state_`)
};

// The time limit of a waiter, as a wake-up like the hand-over's. Not `||` over the receive and a
// timer: that group's cancellation races completions on a run time with several threads and
// crashes. It only wakes the waiter, which then decides under the lock; it outlives the wait by
// at most its limit.
Task<void> AsyncMutex::wake_after(std::shared_ptr<Waiter> waiter, std::chrono::steady_clock::duration limit) {
  asio::steady_timer timer(co_await asio::this_coro::executor, limit);
  std::error_code ignored;
  co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
  waiter->wake.try_send(std::error_code(), false);
}

AsyncLock& AsyncLock::operator=(AsyncLock&& other) noexcept {
  if (this != &other) {
    unlock();
    mutex_ = std::exchange(other.mutex_, nullptr);
  }
  return *this;
}

void AsyncLock::unlock() {
  if (mutex_ != nullptr) std::exchange(mutex_, nullptr)->release();
}

Task<AsyncLock> AsyncMutex::lock() {
  co_await acquire(kForever);
  co_return AsyncLock(this);
}

Task<std::optional<AsyncLock>> AsyncMutex::lock_for(std::chrono::steady_clock::duration limit) {
  // Named before the test: GCC 12 miscompiles a co_await used directly as a condition (it crashes).
  if (const bool acquired = co_await acquire(limit); !acquired) co_return std::nullopt;
  co_return AsyncLock(this);
}

std::optional<AsyncLock> AsyncMutex::try_lock() {
  std::lock_guard guard(state_);
  if (locked_) return std::nullopt;
  locked_ = true;
  return AsyncLock(this);
}

std::size_t AsyncMutex::waiting_for_testing() {
  std::lock_guard guard(state_);
  return waiters_.size();
}

Task<bool> AsyncMutex::acquire(std::chrono::steady_clock::duration limit) {
  const auto executor = co_await asio::this_coro::executor;
  std::shared_ptr<Waiter> waiter;
  {
    std::lock_guard guard(state_);
    if (!locked_) {
      locked_ = true;
      co_return true;
    }
    waiter = std::make_shared<Waiter>(executor);
    waiters_.push_back(waiter);
  }
  // Also when this task is destroyed while it waits (a run time shutting down): the lock must not
  // go to a waiter that is no longer there.
  struct Leave {
    AsyncMutex* mutex;
    std::shared_ptr<Waiter> waiter;
    ~Leave() {
      if (waiter) mutex->give_up(waiter);
    }
  } leave{this, waiter};

  if (limit != kForever) asio::co_spawn(executor, wake_after(waiter, limit), asio::detached);
  std::error_code ignored;
  co_await waiter->wake.async_receive(asio::redirect_error(asio::use_awaitable, ignored));
  std::lock_guard guard(state_);
  leave.waiter.reset();
  // The hand-over may have raced the timer: whoever was granted the lock owns it.
  if (waiter->granted) co_return true;
  forget(waiter);
  co_return false;
}

void AsyncMutex::forget(const std::shared_ptr<Waiter>& waiter) {
  // A waiter that stopped waiting leaves the queue at once: none stays behind its run time.
  std::erase(waiters_, waiter);
}

void AsyncMutex::give_up(const std::shared_ptr<Waiter>& waiter) {
  bool pass_on = false;
  {
    std::lock_guard guard(state_);
    pass_on = waiter->granted;
    if (!pass_on) forget(waiter);
  }
  if (pass_on) release();
}

void AsyncMutex::release() {
  std::lock_guard guard(state_);
  if (waiters_.empty()) {
    locked_ = false;
    return;
  }
  auto next = std::move(waiters_.front());
  waiters_.pop_front();
  next->granted = true;
  next->wake.try_send(std::error_code(), true);
}

}  // namespace tol_vane_desktop_lib::sidecar
