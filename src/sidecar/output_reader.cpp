/*
 * Drains one pipe on a detached thread and passes each line to the console and to the page.
 * start_output_reader enters the reader in a shared ReaderCount, and the thread signs itself off
 * after the last line, which wakes all_finished_within. The thread holds its own share of the
 * count, so the count outlives whoever started the reader.
 */
#include "sidecar/output_reader.hpp"

#include <cstdio>
#include <system_error>
#include <thread>

#include "process/lines.hpp"

namespace tol_vane_desktop_lib::mcp_common {

void ReaderCount::started() {
  std::lock_guard lock(mutex_);
  ++running_;
}

void ReaderCount::finished() {
  {
    std::lock_guard lock(mutex_);
    --running_;
  }
  changed_.notify_all();
}

bool ReaderCount::all_finished_within(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // A count already at zero returns true without waiting; after the limit the result is whether it
  // is zero by then.
  return changed_.wait_for(lock, limit, [this] { return running_ == 0; });
}

void start_output_reader(AppHandle& app, std::string name, Stream stream, utils::UniqueFd pipe,
                         std::shared_ptr<ReaderCount> count) {
  // Counted before the thread exists: counted inside it, a wait begun right after this call could
  // see zero too early.
  count->started();
  auto read = [&app, name = std::move(name), stream, pipe = std::move(pipe), count]() mutable {
    std::FILE* console = stream == Stream::Stdout ? stdout : stderr;
    const std::string tag = stream == Stream::Stdout ? "[stdout] " : "[stderr] ";
    const std::string event = name + "-log";
    process::read_lines(std::move(pipe), [&](std::string_view line) {
      std::string text = "[" + name + "] ";
      text.append(line);
      text += '\n';
      // One write per line, so that lines of two readers never interleave.
      std::fwrite(text.data(), 1, text.size(), console);
      std::fflush(console);
      (void)app.emit(event, Json(tag + std::string(line)));
    });
    count->finished();
  };
  try {
    std::thread(std::move(read)).detach();
  } catch (const std::system_error&) {
    count->finished();  // no thread to spare: the output goes unread and the pipe closes
  }
}

}  // namespace tol_vane_desktop_lib::mcp_common
