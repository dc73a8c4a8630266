#pragma once
// The two reader threads of a running agent server: each copies its pipe's lines to the page
// ("veyra-log") and to the server's log; the standard output reader also watches for the line
// that reports readiness.
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include <asio/any_io_executor.hpp>
#include <asio/experimental/concurrent_channel.hpp>

#include "framework/app_handle.hpp"
#include "framework/runtime.hpp"
#include "utils/unique_fd.hpp"

namespace tol_vane_desktop_lib::veyra::server {

inline constexpr std::string_view kReadyLine = "Service started successfully";

// One start's word from its standard output reader: true for the readiness line, false when the
// output ended first. Only the first word counts.
class ReadySignal {
 public:
  explicit ReadySignal(asio::any_io_executor executor);

  void send(bool ready);
  // The word, or false when the signal was closed before one came.
  Task<bool> wait();
  // Called once the start stops listening; later words are dropped. The channel belongs to the run
  // time, so it goes with the start rather than with the reader that may outlive it.
  void close();

 private:
  using Channel = asio::experimental::concurrent_channel<void(std::error_code, bool)>;
  std::mutex mutex_;
  std::optional<Channel> channel_;
  bool sent_ = false;
};

// Starts both readers as threads of their own; they end when their pipe closes.
void start_output_readers(AppHandle& app, utils::UniqueFd out, utils::UniqueFd err,
                          std::shared_ptr<ReadySignal> ready);

// True once every reader started so far has ended, within `limit`. For tests, which must not let
// their application handle go while a reader may still emit to it.
bool readers_finished_within(std::chrono::milliseconds limit);

}  // namespace tol_vane_desktop_lib::veyra::server
