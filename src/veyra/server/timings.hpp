#pragma once
// How long the agent server's start and stop wait, in one place so that tests can shorten them.
#include <chrono>

namespace tol_vane_desktop_lib::veyra::server {

struct Timings {
  std::chrono::milliseconds ready_limit{30'000};  // for the readiness line or the port
  std::chrono::milliseconds probe_every{500};     // port probes while waiting for readiness
  std::chrono::milliseconds reclaim_pause{500};   // after killing a foreign holder of the port
  std::chrono::milliseconds stop_lock_limit{3'000};
  int stop_probes = 6;                              // port probes after a stop ...
  std::chrono::milliseconds stop_probe_every{500};  // ... this far apart
};

Timings timings();

// Set only while no start or stop runs; Timings{} puts the real ones back.
void set_timings_for_testing(const Timings& timings);

}  // namespace tol_vane_desktop_lib::veyra::server
