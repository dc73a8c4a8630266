/*
 * Holds the current waiting times behind a mutex. Readers get a copy, so a start or stop keeps the
 * values it began with.
 */
#include "veyra/server/timings.hpp"

#include <mutex>

namespace tol_vane_desktop_lib::veyra::server {
namespace {

struct Current {
  std::mutex mutex;
  Timings timings;
};

Current& current() {
  static Current held;
  return held;
}

}  // namespace

Timings timings() {
  std::lock_guard lock(current().mutex);
  return current().timings;
}

void set_timings_for_testing(const Timings& timings) {
  std::lock_guard lock(current().mutex);
  current().timings = timings;
}

}  // namespace tol_vane_desktop_lib::veyra::server
