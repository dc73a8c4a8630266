/*
 * Brings the process up in a fixed order: the interrupt handler, the application context, then the
 * shell's event loop with its hooks. The handler comes first so that Ctrl-C is already covered
 * while the context is built. Failing to install it or to create the context's thread aborts,
 * while a context that cannot be built exits with code 101.
 */
#include "app/run.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

#include "app/commands.hpp"
#include "app/interrupt.hpp"
#include "app/lifecycle.hpp"
#include "framework/big_stack_thread.hpp"
#include "manifest/app_context.hpp"
#include "shell/shell.hpp"

namespace tol_vane_desktop_lib {
namespace {

[[noreturn]] void fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

// The message for a failed thread start below spells this size out as 8MiB, so the two change
// together.
constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;

manifest::AppContext build_context_on_own_thread() {
  std::optional<manifest::AppContext> context;
  bool failed = false;
  // The lambda may write to these locals by reference and without a lock, because the call joins
  // the thread before it returns.
  auto started = run_on_thread_with_stack(kContextStackBytes, [&] {
    // Nothing may be thrown out of the thread's start routine, as that would terminate the
    // process, so both a returned error and an exception end up in `failed`.
    try {
      auto built = manifest::build_context();
      if (!built) {
        std::fprintf(stderr, "failed to create the application context: %s\n", built.error().c_str());
        failed = true;
        return;
      }
      context.emplace(std::move(built).value());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "failed to create the application context: %s\n", e.what());
      failed = true;
    } catch (...) {
      std::fprintf(stderr, "failed to create the application context\n");
      failed = true;
    }
  });
  if (!started) fatal("unable to create thread with 8MiB stack: " + started.error());
  if (failed || !context) {
    std::fflush(stderr);
    std::exit(101);
  }
  return std::move(*context);
}

}  // namespace

int run() {
  auto interrupted = std::make_shared<std::atomic<bool>>(false);
  if (auto installed = install_interrupt_handler(interrupted); !installed) {
    fatal("Error setting Ctrl-C handler: " + installed.error());
  }

  // Lives in this frame until the event loop has ended, so the shell can refer to it throughout.
  const manifest::AppContext context = build_context_on_own_thread();

  const int code = shell::run_shell(context, shell::shell_options_from_process(),
                                    shell::ShellHooks{
                                        .commands = application_commands(),
                                        .tray_menu = tray_menu_items(),
                                        .startup = startup_task,
                                        .close_requested = on_close_requested,
                                        .tray_icon_event = handle_tray_icon_event,
                                        .tray_menu_event = handle_tray_menu_event,
                                        .second_instance = handle_second_instance,
                                    });
  // `_Exit` does not flush the C streams, so buffered output would be lost without these two
  // calls.
  std::fflush(stdout);
  std::fflush(stderr);
  // Tasks still running on the run time may hold the shell; the clean-up has run where it must.
  std::_Exit(code);
}

}  // namespace tol_vane_desktop_lib
