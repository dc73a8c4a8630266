/*
 * Reads and writes the workspace folder list as JSON and formats the time stamp its entries carry.
 * Loading runs from read_whole to parse_config, which takes the optional link record of each
 * element from parse_record; a fault at any of these steps turns the whole list into an empty one.
 * Saving goes the other way, through stored_json into one text that replaces the file. Neither
 * direction takes the lock, so a caller that changes the list has to hold it around both.
 */
#include "workspace/folder_list.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <exception>
#include <optional>
#include <string_view>
#include <system_error>

#include "utils/paths.hpp"
#include "utils/uuid.hpp"
#include "workspace/posix.hpp"

namespace tol_vane_desktop_lib::workspace {
namespace fs = std::filesystem;

namespace {

// The order must match the first four members of WorkspaceFolder: parse_config collects the values
// by index and hands them over by position. All four are strings, so a swapped pair would still
// compile.
constexpr const char* kFolderKeys[] = {"id", "path", "name", "added_at"};
constexpr const char* kPathKey = "resolved_path";
constexpr const char* kDeviceKey = "device";
constexpr const char* kInodeKey = "inode";

// The record of a folder, none when the entry has none of its keys (written by an earlier
// version), or false in `readable` when it has only some of them or one of the wrong type.
std::optional<LinkedFolder> parse_record(const Json& element, bool& readable) {
  const auto path = element.find(kPathKey);
  const auto device = element.find(kDeviceKey);
  const auto inode = element.find(kInodeKey);
  // Each comparison adds 0 or 1. An element with only `device` gives 1 and is unreadable, while 0
  // means an entry without a record and stays acceptable.
  const int present = (path != element.end()) + (device != element.end()) + (inode != element.end());
  readable = present == 0 || present == 3;
  if (present != 3) return std::nullopt;
  // Negative numbers and fractions fail the unsigned test, so -1 or 3.5 as an inode makes the
  // record unreadable.
  if (!path->is_string() || !device->is_number_unsigned() || !inode->is_number_unsigned()) {
    readable = false;
    return std::nullopt;
  }
  auto text = path->get<std::string>();
  if (!text.starts_with('/')) {
    readable = false;
    return std::nullopt;
  }
  return LinkedFolder{std::move(text), device->get<std::uint64_t>(), inode->get<std::uint64_t>()};
}

// The record is added here and not in to_json, which keeps it out of the answer the page gets.
Json stored_json(const WorkspaceFolder& folder) {
  Json j = to_json(folder);
  if (folder.linked) {
    j[kPathKey] = folder.linked->path;
    j[kDeviceKey] = folder.linked->device;
    j[kInodeKey] = folder.linked->inode;
  }
  return j;
}

// Only a regular file is read: a FIFO put in the list's place would hold every command that
// checks a path, and a link to a device could be endless.
std::optional<std::string> read_whole(const fs::path& path) {
  // Without O_NONBLOCK, opening a FIFO that has no writer would wait right here, before the type
  // check below could refuse it.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  // Asks the open descriptor, not the path, so the file that is checked is the very file that is
  // read.
  if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    // Text is returned only at the end of the file; a read error midway gives nothing rather than
    // the first half.
    if (got == 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

std::optional<WorkspaceConfig> parse_config(std::string_view text) {
  // The JSON reader skips a byte-order mark; earlier versions refuse it, and so do we.
  if (text.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  // With exceptions turned off, a syntax error gives a discarded value, which is no object and so
  // fails the next test.
  const Json root = Json::parse(text, nullptr, false);
  if (!root.is_object()) return std::nullopt;
  const auto folders = root.find("folders");
  if (folders == root.end() || !folders->is_array()) return std::nullopt;
  WorkspaceConfig config;
  // One bad element refuses the whole list; none is dropped on its own.
  for (const Json& element : *folders) {
    if (!element.is_object()) return std::nullopt;
    std::string values[4];
    for (std::size_t i = 0; i < 4; ++i) {
      const auto found = element.find(kFolderKeys[i]);
      if (found == element.end() || !found->is_string()) return std::nullopt;
      values[i] = found->get<std::string>();
    }
    // Tells apart the two ways parse_record returns nothing: no record at all keeps the entry, a
    // damaged one refuses the list.
    bool readable = true;
    auto linked = parse_record(element, readable);
    if (!readable) return std::nullopt;
    config.folders.push_back({std::move(values[0]), std::move(values[1]), std::move(values[2]),
                              std::move(values[3]), std::move(linked)});
  }
  return config;
}

}  // namespace

Json to_json(const WorkspaceFolder& folder) {
  Json j = Json::object();
  j["id"] = folder.id;
  j["path"] = folder.path;
  j["name"] = folder.name;
  j["added_at"] = folder.added_at;
  return j;
}

fs::path get_config_path() {
  const fs::path home = utils::home_dir().value_or(fs::path("."));
  return home / ".tol-vane" / "workspaces.json";
}

WorkspaceConfig load_config() {
  const auto text = read_whole(get_config_path());
  if (!text) return {};
  return parse_config(*text).value_or(WorkspaceConfig{});
}

Result<void> save_config(const WorkspaceConfig& config) {
  const fs::path path = get_config_path();
  std::error_code ec;
  // A folder that already exists is no error here.
  fs::create_directories(path.parent_path(), ec);
  if (ec) return err("Failed to create config dir: " + ec.message());

  Json folders = Json::array();
  for (const auto& folder : config.folders) folders.push_back(stored_json(folder));
  Json root = Json::object();
  root["folders"] = std::move(folders);
  std::string text;
  // dump throws on a string that is not valid UTF-8. The catch turns that into an error before the
  // file on disk is touched.
  try {
    text = root.dump(2);
  } catch (const std::exception& e) {
    return err(std::string("Failed to serialize config: ") + e.what());
  }

  if (auto replaced = utils::replace_file(path, text); !replaced) {
    return err("Failed to write config: " + replaced.error());
  }
  return {};
}

std::mutex& folder_list_lock() {
  // Built on the first call, which the language makes thread-safe, and shared by every later one.
  static std::mutex lock;
  return lock;
}

std::string format_added_at(std::chrono::system_clock::time_point at) {
  using namespace std::chrono;
  // Rounds down rather than towards zero, so the nanoseconds are never negative: half a second
  // before 1970 gives -1 s and 500,000,000 ns, and not 0 s and -500,000,000 ns.
  const auto seconds = floor<std::chrono::seconds>(at);
  const auto nanos = duration_cast<nanoseconds>(at - seconds).count();
  const std::time_t whole = system_clock::to_time_t(seconds);
  std::tm local{};
  ::localtime_r(&whole, &local);

  char stamp[64];
  std::size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
  std::string text(stamp, length);
  if (nanos != 0) {
    char fraction[32];
    // Tries the shortest form first: 120,000,000 ns gives ".120", 123,456,000 ns gives ".123456"
    // and 1,500 ns gives ".000001500".
    if (nanos % 1'000'000 == 0) {
      std::snprintf(fraction, sizeof fraction, ".%03lld", static_cast<long long>(nanos / 1'000'000));
    } else if (nanos % 1'000 == 0) {
      std::snprintf(fraction, sizeof fraction, ".%06lld", static_cast<long long>(nanos / 1'000));
    } else {
      std::snprintf(fraction, sizeof fraction, ".%09lld", static_cast<long long>(nanos));
    }
    text += fraction;
  }
  const long offset = local.tm_gmtoff;
  // Drops the sign before dividing, so that hours and minutes both come out positive: -12,600 s
  // become 210 minutes and print as "-03:30".
  const long magnitude = (offset < 0 ? -offset : offset) / 60;
  char zone[32];
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  return text + zone;
}

}  // namespace tol_vane_desktop_lib::workspace
