#include "logger/logger.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#include "utils/file_io.hpp"
#include "utils/paths.hpp"
#include "utils/text.hpp"
#include "utils/unique_fd.hpp"

namespace tol_vane_desktop_lib::logger {
namespace {
namespace fs = std::filesystem;
using SystemClock = std::chrono::system_clock;

constexpr std::chrono::seconds kRetention{2'592'000};  // 30 days
constexpr std::size_t kDailyNameLength = 14;            // "2025-03-01.log"
constexpr std::size_t kDateLength = 10;

using FileHandle = utils::UniqueFd;

// F_DUPFD_CLOEXEC rather than dup(): a sidecar spawned meanwhile must not inherit it.
FileHandle duplicate(const FileHandle& file) {
  return FileHandle(file ? ::fcntl(file.get(), F_DUPFD_CLOEXEC, 0) : -1);
}

struct State {
  // Lock order: date_mutex, then file_mutex.
  std::mutex date_mutex;
  std::string current_date;  // date of the open daily file; empty before the first open
  std::mutex file_mutex;
  FileHandle open_file;
  Clock clock;
  HomeLookup home;
  // A failed append is told once on standard error, until an append works again.
  std::atomic<bool> failure_told{false};
  // The daily file ends inside a line that a failed append left: the next line starts anew.
  std::atomic<bool> line_open{false};
};

State& state() {
  // Never destroyed: code running in other globals' destructors may still log.
  static State* const instance = new State();
  return *instance;
}

SystemClock::time_point now() {
  const State& s = state();
  return s.clock ? s.clock() : SystemClock::now();
}

// Empty when the time cannot be converted to a local calendar time.
std::string format_local(SystemClock::time_point at, const char* format) {
  const std::time_t seconds = SystemClock::to_time_t(std::chrono::floor<std::chrono::seconds>(at));
  std::tm local{};
  if (::localtime_r(&seconds, &local) == nullptr) return {};
  char buffer[64];
  const std::size_t size = std::strftime(buffer, sizeof buffer, format, &local);
  return std::string(buffer, size);
}

std::string format_date(SystemClock::time_point at) { return format_local(at, "%Y-%m-%d"); }

std::string format_stamp(SystemClock::time_point at) {
  const auto millis = std::chrono::floor<std::chrono::milliseconds>(at) - std::chrono::floor<std::chrono::seconds>(at);
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(millis.count()));
  return format_local(at, "%Y-%m-%d %H:%M:%S") + fraction;
}

// Only names shaped like a daily file take part; their date prefix sorts like the date.
bool is_expired(std::string_view name, std::string_view cutoff) {
  if (name.size() != kDailyNameLength || !name.ends_with(".log") || !utils::is_valid_utf8(name)) return false;
  return name.substr(0, kDateLength) < cutoff;
}

// Deletes daily files dated before the cutoff; every failure is ignored.
void sweep(SystemClock::time_point at) {
  const auto dir = get_logs_dir();
  if (!dir) return;
  const std::string cutoff = format_date(at - kRetention);
  if (cutoff.empty()) return;
  std::error_code ec;
  for (fs::directory_iterator it(*dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    // unlink, not fs::remove: a folder with a daily file's name is not ours to delete.
    if (is_expired(path.filename().native(), cutoff)) ::unlink(path.c_str());
  }
}

FileHandle open_daily_file(const std::string& date) {
  const auto dir = get_logs_dir();
  if (!dir) return {};
  std::error_code ec;
  fs::create_directories(*dir, ec);
  if (ec) return {};
  const fs::path file = *dir / (date + ".log");
  return FileHandle(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
}

// The handle this call appends through: its own duplicate of the day's file, or none.
FileHandle handle_for(const std::string& today, SystemClock::time_point at) {
  if (today.empty()) return {};
  State& s = state();
  std::lock_guard date_lock(s.date_mutex);
  if (!s.current_date.empty() && s.current_date == today) {
    std::lock_guard file_lock(s.file_mutex);
    return duplicate(s.open_file);
  }

  FileHandle fresh = open_daily_file(today);
  if (!fresh) return {};  // the current date stays, so the next call tries again
  FileHandle kept = duplicate(fresh);
  // Without a copy to keep, write this line and let the next call open the file anew.
  if (!kept) return fresh;
  s.current_date = today;
  {
    std::lock_guard file_lock(s.file_mutex);
    std::swap(s.open_file, kept);
  }
  kept.reset();  // the previous day's file
  sweep(at);
  return fresh;
}

void print(const std::string& text) {
  // One fwrite holds stdout's lock for the whole line, so threads never split a line.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void tell_failure(int error, const std::string& date) {
  State& s = state();
  if (s.failure_told.exchange(true)) return;
  const auto dir = get_logs_dir();
  const std::string file = dir ? (*dir / (date + ".log")).string() : date + ".log";
  const std::string text = "Tolvane: cannot write the log file " + file + ": " + utils::os_error_text(error) +
                           "; log lines go on to standard output\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void append(const FileHandle& file, const std::string& line, const std::string& date) {
  State& s = state();
  const bool was_open = s.line_open.exchange(false);
  const std::string text = was_open ? "\n" + line : line;
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(file.get(), text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      s.line_open = written > 0 ? text[written - 1] != '\n' : was_open;
      tell_failure(error, date);
      return;
    }
    written += static_cast<std::size_t>(n);
  }
  s.failure_told = false;
}

void write_line(Level level, std::string_view module, std::string_view message) {
  if (level < LOG_LEVEL) return;
  std::string line = format_stamp(now());
  line.append(" [").append(level_text(level)).append("] [").append(module).append("] ").append(message);
  line += '\n';
  print(line);

  // Read again: a line stamped just before midnight may belong in the next day's file.
  const SystemClock::time_point today_at = now();
  const std::string today = format_date(today_at);
  const FileHandle file = handle_for(today, today_at);
  if (file) append(file, line, today);
}

}  // namespace

std::string_view level_text(Level level) {
  switch (level) {
    case Level::Debug: return "DEBUG";
    case Level::Info: return "INFO";
    case Level::Warn: return "WARN";
    case Level::Error: return "ERROR";
  }
  return "UNKNOWN";  // only for a value cast from outside the enumeration
}

void log(Level level, std::string_view module, std::string_view message) noexcept {
  try {
    write_line(level, module, message);
  } catch (...) {
    // Logging must never break its caller, not even on allocation failure.
  }
}

std::optional<fs::path> get_logs_dir() {
  const State& s = state();
  const auto home = s.home ? s.home() : utils::home_dir();
  if (!home) return std::nullopt;
  return *home / ".tol-vane" / "logs" / "brindo";
}

void set_clock_for_testing(Clock clock) { state().clock = std::move(clock); }

void set_home_dir_for_testing(HomeLookup lookup) { state().home = std::move(lookup); }

void reset_for_testing() {
  State& s = state();
  std::lock_guard date_lock(s.date_mutex);
  s.current_date.clear();
  std::lock_guard file_lock(s.file_mutex);
  s.open_file.reset();
  s.failure_told = false;
  s.line_open = false;
}

}  // namespace tol_vane_desktop_lib::logger
