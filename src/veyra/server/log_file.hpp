#pragma once
// The agent server's own log, veyra-server.log in the logs folder of the application's data
// folder: a header line per start, then every output line of the server with its time.
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "framework/app_handle.hpp"
#include "types/result.hpp"
#include "utils/unique_fd.hpp"

namespace tol_vane_desktop_lib::veyra::server {

// <app data>/logs; none when there is no data folder. Not created here.
std::optional<std::filesystem::path> get_logs_dir();

// Command bodies: the log file's full path, and the logs folder shown in the file manager.
Result<std::string> get_log_path();
Result<void> open_log_dir(AppHandle& app);

class ServerLog {
 public:
  // Opens the file for appending (folder and file created as needed) and writes the start header.
  // The readers write to it from then on; when the folder is unknown or the file cannot be opened,
  // they keep the previous one. Never fails towards the start.
  void begin_run(std::chrono::system_clock::time_point now);

  // "[<local time to the millisecond>] [<stream>] <line>" and a line feed; write errors are dropped.
  void append(std::string_view stream, std::string_view line, std::chrono::system_clock::time_point now);

 private:
  // Held only for one write or the swap to a new file, so no reader waits long and no line is lost.
  std::mutex mutex_;
  utils::UniqueFd file_;
};

ServerLog& server_log();

// "\n========== Veyra Server Started at 2025-01-31 09:05:03 ==========\n"
std::string run_header(std::chrono::system_clock::time_point now);
// "[2025-01-31 09:05:03.042] [stdout] line\n"
std::string output_line(std::string_view stream, std::string_view line,
                        std::chrono::system_clock::time_point now);

}  // namespace tol_vane_desktop_lib::veyra::server
