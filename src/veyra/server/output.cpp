/*
 * Runs one detached thread per server pipe, which passes each line first to the page and then to
 * the log. The standard output thread also reports through a ReadySignal whether the readiness
 * line came before the output ended, and the starting coroutine awaits that word. A process-wide
 * count of running threads lets a caller wait until they are all done.
 */
#include "veyra/server/output.hpp"

#include <condition_variable>
#include <string>
#include <thread>

#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>

#include "process/lines.hpp"
#include "veyra/server/log_file.hpp"

namespace tol_vane_desktop_lib::veyra::server {
namespace {

struct ReaderCount {
  std::mutex mutex;
  std::condition_variable changed;
  int running = 0;
};

ReaderCount& readers() {
  static ReaderCount count;
  return count;
}

void read_stream(AppHandle& app, utils::UniqueFd fd, std::string_view stream,
                 const std::shared_ptr<ReadySignal>& ready) {
  process::read_lines(std::move(fd), [&](std::string_view line) {
    std::string payload = "[" + std::string(stream) + "] ";
    payload += line;
    (void)app.emit("veyra-log", Json(std::move(payload)));
    server_log().append(stream, line, std::chrono::system_clock::now());
    if (ready && line.find(kReadyLine) != std::string_view::npos) ready->send(true);
  });
  // Sent at every end of the output; after a readiness line it is a second word, which send drops.
  if (ready) ready->send(false);
}

void start_reader(AppHandle& app, utils::UniqueFd fd, std::string_view stream,
                  std::shared_ptr<ReadySignal> ready) {
  {
    // Counted before the thread exists, so a waiter can't see zero between the launch and the
    // thread's first step.
    std::lock_guard lock(readers().mutex);
    ++readers().running;
  }
  std::thread([&app, fd = std::move(fd), stream, ready = std::move(ready)]() mutable {
    read_stream(app, std::move(fd), stream, ready);
    // Gives up this thread's share of the signal before it counts as finished, so nothing of the
    // start is still held once the count reaches zero.
    ready.reset();
    std::lock_guard lock(readers().mutex);
    --readers().running;
    readers().changed.notify_all();
  }).detach();
}

}  // namespace

// Room for one word lets the reader leave it without blocking, even when nobody is waiting yet.
ReadySignal::ReadySignal(asio::any_io_executor executor) { channel_.emplace(std::move(executor), 1); }

void ReadySignal::send(bool ready) {
  // The same mutex covers close, so the channel can't be destroyed in the middle of a send from
  // the reader thread.
  std::lock_guard lock(mutex_);
  if (sent_ || !channel_) return;
  sent_ = true;
  channel_->try_send(std::error_code(), ready);
}

Task<bool> ReadySignal::wait() {
  std::error_code error;
  // Only the start that made the signal waits on it, and it closes the signal only afterwards.
  const bool ready = co_await channel_->async_receive(asio::redirect_error(asio::use_awaitable, error));
  co_return !error && ready;
}

void ReadySignal::close() {
  std::lock_guard lock(mutex_);
  channel_.reset();
}

void start_output_readers(AppHandle& app, utils::UniqueFd out, utils::UniqueFd err,
                          std::shared_ptr<ReadySignal> ready) {
  start_reader(app, std::move(out), "stdout", std::move(ready));
  // Standard error gets no signal: its end says nothing about readiness, and the readiness line
  // isn't looked for there.
  start_reader(app, std::move(err), "stderr", nullptr);
}

bool readers_finished_within(std::chrono::milliseconds limit) {
  std::unique_lock lock(readers().mutex);
  return readers().changed.wait_for(lock, limit, [] { return readers().running == 0; });
}

}  // namespace tol_vane_desktop_lib::veyra::server
