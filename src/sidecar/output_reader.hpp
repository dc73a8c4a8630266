#pragma once
// Copies a sidecar's output to our console and to the page, line by line, on a thread of its own.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "framework/app_handle.hpp"
#include "utils/unique_fd.hpp"

namespace tol_vane_desktop_lib::mcp_common {

// How many readers are still reading; they are never joined, but tests wait for them to end.
class ReaderCount {
 public:
  void started();
  void finished();
  bool all_finished_within(std::chrono::milliseconds limit);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int running_ = 0;
};

enum class Stream { Stdout, Stderr };

// Prints "[<name>] <line>" to the same stream of ours and emits "<name>-log" with
// "[stdout] <line>" or "[stderr] <line>" until the pipe ends. `app` must outlive the pipe.
void start_output_reader(AppHandle& app, std::string name, Stream stream, utils::UniqueFd pipe,
                         std::shared_ptr<ReaderCount> count);

}  // namespace tol_vane_desktop_lib::mcp_common
