#pragma once
// The native application log: every line goes to standard output and to a daily file
// under ~/.tol-vane/logs/brindo. Callable from any thread; never fails towards the caller.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace tol_vane_desktop_lib::logger {

enum class Level { Debug = 0, Info = 1, Warn = 2, Error = 3 };

// Lines below this level are dropped. Nothing lowers or raises it; the check stays so
// that a build can change it in one place.
inline constexpr Level LOG_LEVEL = Level::Debug;

// "DEBUG", "INFO", "WARN" or "ERROR".
std::string_view level_text(Level level);

// "<local time with milliseconds> [LEVEL] [module] message", to stdout and the daily file. A line
// the file does not take (a full disk) is told once on standard error, until a line goes in again;
// a line left half-written is ended first, so that the next one starts on a line of its own.
void log(Level level, std::string_view module, std::string_view message) noexcept;

inline void debug(std::string_view module, std::string_view message) { log(Level::Debug, module, message); }
inline void info(std::string_view module, std::string_view message) { log(Level::Info, module, message); }
inline void warn(std::string_view module, std::string_view message) { log(Level::Warn, module, message); }
inline void error(std::string_view module, std::string_view message) { log(Level::Error, module, message); }

// <home>/.tol-vane/logs/brindo; none when the home folder cannot be determined.
std::optional<std::filesystem::path> get_logs_dir();

// Test hooks. Set them only while no other thread logs; nullptr puts the real one back.
using Clock = std::function<std::chrono::system_clock::time_point()>;
using HomeLookup = std::function<std::optional<std::filesystem::path>()>;
void set_clock_for_testing(Clock clock);
// The password database still names a home when HOME is unset, so "no home" needs this.
void set_home_dir_for_testing(HomeLookup lookup);
// Forgets the current date and closes the open daily file, as at the start of a run.
void reset_for_testing();

}  // namespace tol_vane_desktop_lib::logger
