#pragma once
// Hands a page call to its application command: by name, in the command's execution class, with
// exactly one answer through the call's resolver.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app_handle.hpp"
#include "framework/command.hpp"
#include "framework/resolver.hpp"

namespace tol_vane_desktop_lib {

// Main-thread commands answer on the calling thread; the others answer from a worker or pool
// thread, so the bridge's sink hands the answer to the main loop itself.
struct Invocation {
  std::string name;
  std::string args_json;  // the page's argument object as JSON text; empty means {}
  Resolver resolver;
};

class Dispatcher {
 public:
  static constexpr std::size_t kShortestName = 11;  // pick_folder
  static constexpr std::size_t kLongestName = 27;   // download_and_install_update

  // `table` must outlive the dispatcher; its names must be unique and 11 to 27 bytes long.
  Dispatcher(std::span<const CommandRow> table, AppHandle& app);

  // False when `name` is no application command: the invocation is left as it was, unanswered,
  // for the caller to refuse. True when the invocation was taken: the resolver has been answered
  // (main-thread commands, before this returns) or moved into the command's task.
  bool dispatch_command(Invocation& invocation);

  const CommandRow* find(std::string_view name) const;

 private:
  void run_main_thread(const CommandRow& row, Invocation& invocation);
  void spawn(const CommandRow& row, Invocation& invocation);

  AppHandle& app_;
  std::array<std::vector<const CommandRow*>, kLongestName + 1> by_length_;
};

// The page's rejection for a name that is neither a granted service command nor an application
// command.
std::string command_not_found(std::string_view name);

}  // namespace tol_vane_desktop_lib
