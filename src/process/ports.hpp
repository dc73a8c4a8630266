#pragma once
// The loopback ports the sidecars serve on: whether one answers, and freeing one.
#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/runtime.hpp"

namespace tol_vane_desktop_lib::utils {

// TCP connect to 127.0.0.1, closed at once. True when it connects, and also when a listener holds
// the port without taking connections (its queue is full: the connect gets no answer within about
// 3 s); any other failure is false. A closed loopback port refuses at once.
Task<bool> check_port_listening(std::uint16_t port);

// Blocking; only LISTENING processes, never ourselves. A client that merely holds a connection to
// the port (the web view's network process does) is left alone. All failures are silent.
void kill_process_by_port(std::uint16_t port);

// Blocking; `kill -9 <pid>`, only that one process. Failures are silent.
void kill_process_tree_by_pid(std::uint32_t pid);

// The process ids in `lsof -t` output, in order: one decimal per line (an optional "+", blanks
// and a "\r" around it allowed); anything else, overflow and 0 are skipped.
std::vector<std::uint32_t> parse_pid_lines(std::string_view output);

}  // namespace tol_vane_desktop_lib::utils
