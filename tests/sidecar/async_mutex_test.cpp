// The lock around a sidecar's handle: a start waits for it, a stop waits a limited time, the
// readiness check only tries it; no hand-over may lose the lock or give it to two at once.
#include "sidecar/async_mutex.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "hang_limit.hpp"

namespace tol_vane_desktop_lib::sidecar {
namespace {

using namespace std::chrono_literals;

// Whether `count` waiters have queued for the lock (within the hang limit).
bool waiters_queue(AsyncMutex& mutex, std::size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + tolvane_test::kHangLimit;
  while (mutex.waiting_for_testing() < count) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return mutex.waiting_for_testing() == count;
}

TEST(AsyncMutex, TryLockFailsWhileHeldAndSucceedsAfter) {
  AsyncMutex mutex;
  auto first = mutex.try_lock();
  ASSERT_TRUE(first);
  EXPECT_FALSE(mutex.try_lock());
  first->unlock();
  EXPECT_TRUE(mutex.try_lock());
}

TEST(AsyncMutex, LockForGivesUpAfterItsLimitWhileHeld) {
  Runtime runtime(2, 1);
  AsyncMutex mutex;
  auto held = mutex.try_lock();
  const auto started = std::chrono::steady_clock::now();
  auto got = runtime.block_on(mutex.lock_for(200ms));
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_FALSE(got);
  EXPECT_GE(waited, 200ms);
  EXPECT_LT(waited, tolvane_test::kHangLimit);
  // The waiter that gave up does not keep the lock from the next one.
  held->unlock();
  EXPECT_TRUE(mutex.try_lock());
}

TEST(AsyncMutex, WaitersAreServedInArrivalOrderOnRelease) {
  Runtime runtime(2, 1);
  AsyncMutex mutex;
  auto held = mutex.try_lock();
  std::mutex order_mutex;
  std::vector<int> order;
  std::atomic<int> done = 0;
  for (int i = 0; i < 3; ++i) {
    runtime.spawn([](AsyncMutex& m, int id, std::mutex& om, std::vector<int>& out, std::atomic<int>& count) -> Task<void> {
      auto lock = co_await m.lock();
      {
        std::lock_guard guard(om);
        out.push_back(id);
      }
      ++count;
    }(mutex, i, order_mutex, order, done));
    // Each waiter queued before the next one is started.
    ASSERT_TRUE(waiters_queue(mutex, static_cast<std::size_t>(i + 1)));
  }
  EXPECT_EQ(done.load(), 0);
  held->unlock();
  const auto deadline = std::chrono::steady_clock::now() + tolvane_test::kHangLimit;
  while (done.load() < 3 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(mutex.try_lock());
}

// Releases that land right when timed waiters give up: afterwards every waiter either got the lock
// and released it or did not get it, and the lock is free.
TEST(AsyncMutex, NoLockIsLostWhenAReleaseRacesATimeOut) {
  Runtime runtime(4, 1);
  AsyncMutex mutex;
  std::atomic<int> inside = 0;
  std::atomic<bool> overlap = false;
  auto worker = [](AsyncMutex& m, std::atomic<int>& in, std::atomic<bool>& both) -> Task<void> {
    for (int round = 0; round < 200; ++round) {
      if (auto lock = co_await m.lock_for(std::chrono::microseconds(50 + round % 7 * 20))) {
        if (++in > 1) both = true;
        asio::steady_timer pause(co_await asio::this_coro::executor, std::chrono::microseconds(30));
        co_await pause.async_wait(asio::use_awaitable);
        --in;
      }
    }
  };
  std::vector<std::future<void>> workers;
  for (int i = 0; i < 4; ++i) {
    workers.push_back(asio::co_spawn(runtime.executor(), worker(mutex, inside, overlap), asio::use_future));
  }
  for (auto& w : workers) w.get();
  EXPECT_FALSE(overlap.load());
  EXPECT_TRUE(mutex.try_lock());
}

TEST(AsyncMutex, AWaiterDestroyedWithItsRunTimeDoesNotKeepTheLock) {
  AsyncMutex mutex;
  auto held = mutex.try_lock();
  {
    Runtime runtime(1, 1);
    runtime.spawn([](AsyncMutex& m) -> Task<void> { auto lock = co_await m.lock(); }(mutex));
    ASSERT_TRUE(waiters_queue(mutex, 1));
  }
  held->unlock();
  EXPECT_TRUE(mutex.try_lock());
}

}  // namespace
}  // namespace tol_vane_desktop_lib::sidecar
