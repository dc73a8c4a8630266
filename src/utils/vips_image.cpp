#include "utils/vips_image.hpp"

#include <mutex>
#include <string_view>

namespace tol_vane_desktop_lib::utils {
namespace {

// Loaders print warnings for damaged input on standard error; the caller reports the failure.
void drop_warning(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

}  // namespace

Result<void> start_vips() {
  static std::once_flag once;
  static std::string failure;
  std::call_once(once, [] {
    if (VIPS_INIT("tol-vane-desktop") != 0) {
      failure = "cannot start the image library: " + take_vips_error();
      return;
    }
    // No operation cache: each call works on fresh bytes, and a buffer freed by one call can come
    // back at the same address in the next, which the cache would take for the same input.
    vips_cache_set_max(0);
    vips_cache_set_max_mem(0);
    g_log_set_handler("VIPS", G_LOG_LEVEL_WARNING, drop_warning, nullptr);
  });
  if (!failure.empty()) return err(failure);
  return {};
}

std::string take_vips_error() {
  std::string_view rest = vips_error_buffer();
  std::string message;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == rest.npos ? std::string_view() : rest.substr(end + 1);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    if (line.empty()) continue;
    if (!message.empty()) message += "; ";
    message += line;
  }
  vips_error_clear();
  return message.empty() ? "unknown image library error" : message;
}

}  // namespace tol_vane_desktop_lib::utils
