#pragma once
// The asynchronous run time: worker threads for command tasks and timers, and a separate pool for
// blocking work (files, dialogs, child processes) so that it never holds up a worker.
#include <chrono>
#include <exception>
#include <future>
#include <memory>
#include <system_error>
#include <optional>
#include <thread>
#include <type_traits>
#include <variant>
#include <vector>

#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/any_io_executor.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/experimental/concurrent_channel.hpp>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/use_future.hpp>

namespace tol_vane_desktop_lib {

template <class T>
using Task = asio::awaitable<T>;

class Runtime {
 public:
  explicit Runtime(unsigned workers = default_workers(), unsigned blocking_threads = 8);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  asio::io_context::executor_type executor() { return io_.get_executor(); }

  // Starts a task on the workers without waiting for it. An exception that escapes the task is
  // dropped: every task that answers someone catches its own.
  void spawn(Task<void> task) { asio::co_spawn(io_, std::move(task), asio::detached); }

  // Runs `work` on the blocking pool and resumes the awaiting task on its own executor.
  template <class F>
  Task<std::invoke_result_t<F>> blocking(F work) {
    // g++ 12 destroys an aggregate temporary (a lambda, say) made inside a co_await expression
    // twice, so a capture that owns memory is freed twice. Capturing by reference is safe: the
    // awaiting frame outlives the work. Drop this check once the compiler is g++ 13 or newer.
    static_assert(std::is_trivially_destructible_v<F>,
                  "capture by reference or pointer: owning captures are destroyed twice by g++ 12");
    using R = std::invoke_result_t<F>;
    if constexpr (std::is_void_v<R>) {
      co_await asio::co_spawn(
          blocking_pool_, [work = std::move(work)]() mutable -> Task<void> { work(); co_return; },
          asio::use_awaitable);
    } else {
      // Carried in an optional: the hand-over between executors needs a default-constructible value.
      auto done = co_await asio::co_spawn(
          blocking_pool_,
          [work = std::move(work)]() mutable -> Task<std::optional<R>> { co_return work(); },
          asio::use_awaitable);
      co_return std::move(*done);
    }
  }

  // Waits on the calling thread (never a worker) until the task has finished on the workers.
  template <class T>
  T block_on(Task<T> task) {
    if constexpr (std::is_void_v<T>) {
      asio::co_spawn(io_, std::move(task), asio::use_future).get();
    } else {
      auto wrapped = [](Task<T> inner) -> Task<std::optional<T>> { co_return co_await std::move(inner); };
      return std::move(*asio::co_spawn(io_, wrapped(std::move(task)), asio::use_future).get());
    }
  }

  // Stops the workers; tasks still pending are destroyed where they stand.
  void shutdown();

  static unsigned default_workers();

 private:
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> guard_;
  asio::thread_pool blocking_pool_;
  std::vector<std::thread> workers_;
};

// An asynchronous sleep on the awaiting task's executor.
Task<void> sleep_for(std::chrono::steady_clock::duration duration);

namespace runtime_detail {

// What a timed task leaves for its waiter. The channel is the hand-over: the task and a timer both
// send into it, and the first message decides. Nothing is cancelled, so no completion can race a
// cancellation on the multi-threaded workers; the timer's late message is simply never read.
template <class T>
struct TimedOutcome {
  explicit TimedOutcome(asio::any_io_executor executor) : done(executor, 2) {}
  // true: the task finished; false: the time ran out.
  asio::experimental::concurrent_channel<void(std::error_code, bool)> done;
  std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
  std::exception_ptr error;
};

template <class T>
Task<void> run_into(Task<T> task, std::shared_ptr<TimedOutcome<T>> outcome) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task);
      outcome->value.emplace(true);
    } else {
      outcome->value.emplace(co_await std::move(task));
    }
  } catch (...) {
    outcome->error = std::current_exception();
  }
  outcome->done.try_send(std::error_code(), true);
}

template <class T>
Task<void> ring_after(std::chrono::steady_clock::duration limit, std::shared_ptr<TimedOutcome<T>> outcome) {
  co_await sleep_for(limit);
  outcome->done.try_send(std::error_code(), false);
}

// Starts `task` on its own and waits for it at most `limit`: its outcome, or null when the time
// ran out first.
template <class T>
Task<std::shared_ptr<TimedOutcome<T>>> run_within(Task<T> task, std::chrono::steady_clock::duration limit) {
  auto executor = co_await asio::this_coro::executor;
  auto outcome = std::make_shared<TimedOutcome<T>>(executor);
  asio::co_spawn(executor, run_into(std::move(task), outcome), asio::detached);
  asio::co_spawn(executor, ring_after(limit, outcome), asio::detached);
  const bool finished = co_await outcome->done.async_receive(asio::use_awaitable);
  if (!finished) co_return nullptr;
  if (outcome->error) std::rethrow_exception(outcome->error);
  co_return outcome;
}

}  // namespace runtime_detail

// Runs `task` under a time limit. Empty when the time ran out first: the task is then abandoned
// where it stands. It may still be running (in blocking work, say); nobody waits for it.
template <class T>
Task<std::optional<T>> with_timeout(Task<T> task, std::chrono::steady_clock::duration limit) {
  auto outcome = co_await runtime_detail::run_within(std::move(task), limit);
  if (!outcome) co_return std::nullopt;
  co_return std::move(outcome->value);
}

// The same for tasks without a result: true when the task finished in time.
Task<bool> with_timeout(Task<void> task, std::chrono::steady_clock::duration limit);

}  // namespace tol_vane_desktop_lib
