/*
 * Finds a user's directories from environment variables, with fallbacks below the home folder, and
 * reads the user-dirs.dirs text for named folders such as the desktop. Base directories go through
 * absolute_env, which treats unusable values as unset. user_dir locates the config directory
 * first, loads the file there and leaves its syntax to parse_user_dir, which works on plain text
 * and touches no disk. Nothing is cached, so a changed variable or file shows in the next call.
 */
#include "services/desktop/xdg_dirs.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "utils/paths.hpp"

namespace tol_vane_desktop_lib::services::xdg {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path> absolute_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  fs::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

std::optional<fs::path> env_or_home(const char* name, const fs::path& below_home) {
  if (auto set = absolute_env(name)) return set;
  auto home = utils::home_dir();
  if (!home) return std::nullopt;
  return *home / below_home;
}

// The quoted value after `=`, unescaped; none when it is not in double quotes.
std::optional<std::string> unquote(std::string_view value) {
  if (value.size() < 2 || value.front() != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < value.size(); ++i) {
    const char c = value[i];
    // The first unescaped quote ends the value and whatever follows it is ignored; text that runs
    // out before one gives none.
    if (c == '"') return out;
    if (c == '\\' && i + 1 < value.size()) {
      out += value[++i];
    } else {
      out += c;
    }
  }
  return std::nullopt;
}

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

fs::path without_trailing_separator(fs::path path) {
  // "/home/u/Music/" has an empty filename, so its parent "/home/u/Music" is the same folder
  // without the slash. The root "/" has no relative part and stays whole.
  if (!path.has_filename() && path.has_relative_path()) return path.parent_path();
  return path;
}

}  // namespace

std::optional<fs::path> config_home() { return env_or_home("XDG_CONFIG_HOME", ".config"); }
std::optional<fs::path> cache_home() { return env_or_home("XDG_CACHE_HOME", ".cache"); }
std::optional<fs::path> data_home() { return utils::data_dir(); }
std::optional<fs::path> bin_home() { return env_or_home("XDG_BIN_HOME", fs::path(".local") / "bin"); }
std::optional<fs::path> runtime_dir() { return absolute_env("XDG_RUNTIME_DIR"); }

fs::path temp_dir() {
  if (auto set = absolute_env("TMPDIR")) return *set;
  return "/tmp";
}

std::optional<fs::path> parse_user_dir(std::string_view file_text, std::string_view key,
                                       const fs::path& home) {
  const std::string name = "XDG_" + std::string(key) + "_DIR";
  std::optional<fs::path> found;
  std::istringstream lines{std::string(file_text)};
  for (std::string raw; std::getline(lines, raw);) {
    const std::string_view line = trim(raw);
    if (line.empty() || line.front() == '#') continue;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos || trim(line.substr(0, eq)) != name) continue;
    const auto value = unquote(trim(line.substr(eq + 1)));
    if (!value) continue;
    if (value->starts_with("$HOME")) {
      const std::string rest = value->substr(5);
      // "$HOMEwork/x" is not below $HOME, so only an empty rest or one starting with a slash
      // counts.
      if (!rest.empty() && rest.front() != '/') continue;
      // relative_path turns "/Music" into "Music"; appending an absolute path with / would replace
      // home instead of extending it.
      found = without_trailing_separator((home / fs::path(rest).relative_path()).lexically_normal());
    } else if (fs::path(*value).is_absolute()) {
      found = without_trailing_separator(fs::path(*value).lexically_normal());
    }
  }
  // Compared only after the loop, so a last entry of "$HOME/" also overrides an earlier real
  // folder. Both sides are normalised and stripped alike, or a trailing slash would hide the
  // match.
  if (found && *found == without_trailing_separator(home.lexically_normal())) return std::nullopt;
  return found;
}

std::optional<fs::path> user_dir(std::string_view key) {
  auto home = utils::home_dir();
  if (!home) return std::nullopt;
  std::optional<fs::path> found;
  if (auto config = config_home()) {
    std::ifstream file(*config / "user-dirs.dirs");
    if (file) {
      std::ostringstream text;
      text << file.rdbuf();
      found = parse_user_dir(text.str(), key, *home);
    }
  }
  if (!found && key == "DESKTOP") return *home / "Desktop";
  return found;
}

}  // namespace tol_vane_desktop_lib::services::xdg
