#include "shell/main_thread.hpp"

#include <glib.h>

#include <exception>
#include <memory>

namespace tol_vane_desktop_lib::shell {

void post_to_main(std::function<void()> work) {
  auto* boxed = new std::function<void()>(std::move(work));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* job = static_cast<std::function<void()>*>(data);
        try {
          (*job)();
        } catch (const std::exception&) {
          // Nothing may cross into the main loop; every job answers its own errors.
        }
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

bool on_main_thread() { return g_main_context_is_owner(g_main_context_default()) != FALSE; }

}  // namespace tol_vane_desktop_lib::shell
