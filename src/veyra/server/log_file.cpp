/*
 * Finds the logs folder, formats times and lines, and appends them to the server's log file. A
 * start calls begin_run, which opens the file and writes the header; after that the output readers
 * call append from their own threads. Both use the one object from server_log, whose mutex guards
 * the descriptor. Only the functions that serve the page report errors; the logging path drops
 * them, so a full disk or missing folder doesn't stop a start.
 */
#include "veyra/server/log_file.hpp"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "utils/file_io.hpp"
#include "utils/paths.hpp"
#include "workspace/utf8.hpp"

namespace tol_vane_desktop_lib::veyra::server {
namespace fs = std::filesystem;
namespace {

constexpr const char* kLogFileName = "veyra-server.log";

// Uses localtime_r, which fills the caller's buffer, because reader threads format times at the
// same moment and localtime would share one static result.
std::string local_time(std::chrono::system_clock::time_point now, bool with_millis) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  char text[32];
  std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  std::string formatted(text, length);
  if (with_millis) {
    // The remainder of the milliseconds since the epoch is the part below one second:
    // 1738314303042 % 1000 is 42, padded to ".042".
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(millis < 0 ? millis + 1000 : millis));
    formatted += fraction;
  }
  return formatted;
}

}  // namespace

std::optional<fs::path> get_logs_dir() {
  auto data = utils::app_data_dir();
  if (!data) return std::nullopt;
  return *data / "logs";
}

Result<std::string> get_log_path() {
  auto logs = get_logs_dir();
  if (!logs) return err("Failed to get logs directory");
  return workspace::utf8_lossy((*logs / kLogFileName).string());
}

Result<void> open_log_dir(AppHandle& app) {
  auto logs = get_logs_dir();
  if (!logs) return err("Failed to get logs directory");
  std::error_code ec;
  if (!fs::exists(*logs, ec)) {
    fs::create_directories(*logs, ec);
    if (ec) return err("Failed to create logs directory: " + ec.message());
  }
  // The desktop's own opener (xdg-open), started on its own and not waited for.
  if (auto opened = app.open_url(logs->string()); !opened)
    return err("Failed to open Finder: " + opened.error());
  return {};
}

std::string run_header(std::chrono::system_clock::time_point now) {
  return "\n========== Veyra Server Started at " + local_time(now, false) + " ==========\n";
}

std::string output_line(std::string_view stream, std::string_view line,
                        std::chrono::system_clock::time_point now) {
  std::string text = "[" + local_time(now, true) + "] [";
  text += stream;
  text += "] ";
  text += line;
  text += '\n';
  return text;
}

// The header is written before the new descriptor is put in file_, so no reader can get a line in
// ahead of it. Only the swap needs the mutex. A reader left from an earlier run writes to the new
// descriptor from then on, and O_APPEND puts each write at the file's current end.
void ServerLog::begin_run(std::chrono::system_clock::time_point now) {
  auto logs = get_logs_dir();
  if (!logs) return;
  std::error_code ec;
  fs::create_directories(*logs, ec);
  utils::UniqueFd opened(
      ::open((*logs / kLogFileName).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
  if (!opened) return;
  (void)utils::write_all(opened.get(), run_header(now));
  std::lock_guard lock(mutex_);
  file_ = std::move(opened);
}

// The line is built before the lock is taken, which keeps formatting out of the time other readers
// wait. Until a begin_run has succeeded there is no descriptor and lines are dropped.
void ServerLog::append(std::string_view stream, std::string_view line,
                       std::chrono::system_clock::time_point now) {
  const std::string text = output_line(stream, line, now);
  std::lock_guard lock(mutex_);
  if (file_) (void)utils::write_all(file_.get(), text);
}

ServerLog& server_log() {
  static ServerLog log;
  return log;
}

}  // namespace tol_vane_desktop_lib::veyra::server
