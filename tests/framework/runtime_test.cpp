/*
 * Runs small coroutines to their end with block_on and checks the time limit, the hand-over of
 * blocking work to pool threads and the printed frame of the service cleanup. The tests build
 * their own Runtime, with one or two workers and a single blocking thread, so that a task's thread
 * or a stuck pool can be foreseen.
 */
#include "framework/runtime.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "app/cleanup.hpp"
#include "hang_limit.hpp"
#include "logger/logger.hpp"
#include "temp_dir.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib {
namespace {

using namespace std::chrono_literals;

Task<int> answer_after(std::chrono::milliseconds delay, int value) {
  co_await sleep_for(delay);
  co_return value;
}

TEST(RuntimeTest, TimeLimitGivesTheResultOrNothing) {
  Runtime runtime(2, 1);
  EXPECT_EQ(runtime.block_on(with_timeout(answer_after(1ms, 7), 2s)), std::optional<int>(7));

  const auto start = std::chrono::steady_clock::now();
  // The limit of 50 ms is reached long before the hour is over, and the empty optional tells this
  // from a result.
  EXPECT_EQ(runtime.block_on(with_timeout(answer_after(1h, 7), 50ms)), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - start, tolvane_test::kHangLimit);  // the slow task was abandoned
}

TEST(RuntimeTest, TimeLimitAbandonsATaskStuckInBlockingWork) {
  std::atomic<bool> finished{false};
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Declared after the flag and the future, so it is destroyed before them; its threads may use
  // both until then.
  Runtime runtime(2, 1);
  // Deaf to cancellation: it ends only once the test lets it, after the time limit has answered.
  auto stuck = [](Runtime& rt, std::atomic<bool>& done, const std::shared_future<void>& until) -> Task<void> {
    // Bounded, so that the pool thread comes free even if the test never sets the promise.
    co_await rt.blocking([&until] { until.wait_for(tolvane_test::kHangLimit); });
    done = true;
  };
  EXPECT_FALSE(runtime.block_on(with_timeout(stuck(runtime, finished, released), 50ms)));
  EXPECT_FALSE(finished);
  // Frees the pool thread before the runtime is destroyed at the end of the test.
  release.set_value();
}

TEST(RuntimeTest, TimeLimitPassesOnTheTasksException) {
  Runtime runtime(1, 1);
  auto throws = []() -> Task<int> {
    co_await sleep_for(1ms);
    throw std::runtime_error("stop failed");
  };
  // The exception is thrown after a suspension, so it has to travel through the task and the limit
  // to reach the caller.
  EXPECT_THROW(runtime.block_on(with_timeout(throws(), 1s)), std::runtime_error);
}

TEST(RuntimeTest, BlockingWorkRunsOffTheWorkersAndResumesOnThem) {
  Runtime runtime(1, 1);
  auto ids = runtime.block_on([](Runtime& rt) -> Task<std::pair<std::thread::id, std::thread::id>> {
    auto worker = std::this_thread::get_id();
    auto pool = co_await rt.blocking([] { return std::this_thread::get_id(); });
    // With a single worker, coming back to the workers means coming back to this very thread; a
    // second worker would make the check unreliable.
    EXPECT_EQ(std::this_thread::get_id(), worker);
    co_return std::pair{worker, pool};
  }(runtime));
  EXPECT_NE(ids.first, ids.second);
}

TEST(RuntimeTest, BlockingWorkCanReturnValuesThatHaveNoDefault) {
  Runtime runtime(1, 1);
  auto result = runtime.block_on([](Runtime& rt) -> Task<Result<std::string>> {
    co_return co_await rt.blocking([]() -> Result<std::string> { return err("nope"); });
  }(runtime));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "nope");
}

TEST(CleanupTest, PrintsItsLinesAroundTheStops) {
  // The agent server's stop writes to the native log, which lives under the home folder.
  tolvane_test::TempDir home;
  tolvane_test::ScopedEnv set_home("HOME", home.path().string());
  // Drops what earlier tests left in the logger, now that HOME points to the temporary folder.
  logger::reset_for_testing();
  Runtime runtime(2, 1);
  testing::internal::CaptureStdout();
  const auto start = std::chrono::steady_clock::now();
  runtime.block_on(cleanup_all_services());
  const auto took = std::chrono::steady_clock::now() - start;
  const std::string printed = testing::internal::GetCapturedStdout();
  // Only the first and last lines are fixed, because the services may print lines of their own
  // between them.
  EXPECT_TRUE(printed.starts_with("[Cleanup] Stopping all services...\n")) << printed;
  EXPECT_TRUE(printed.ends_with("[Cleanup] All services stopped\n")) << printed;
  // A cleanup that used up its whole time fails here even if both lines were printed.
  EXPECT_LT(took, kCleanupTimeLimit);
  logger::reset_for_testing();
}

}  // namespace
}  // namespace tol_vane_desktop_lib
