/*
 * Holds the two handlers taken from the options and runs them behind a catch-all, since the
 * methods are noexcept and called from GLib's C code. A failed handler is logged and the caller
 * carries on.
 */
#include "shell/tray/tray_callbacks.hpp"

#include <exception>
#include <string>
#include <utility>

#include "logger/logger.hpp"

namespace tol_vane_desktop_lib::shell {

namespace {

template <class Fn>
void guarded(std::string_view what, Fn&& fn) noexcept {
  try {
    fn();
  } catch (const std::exception& e) {
    logger::error("tray", std::string{what} + " handler failed: " + e.what());
  } catch (...) {
    logger::error("tray", std::string{what} + " handler failed");
  }
}

}  // namespace

// Moves just the handlers out; the other options stay usable by the caller.
TrayCallbacks::TrayCallbacks(TrayOptions& options)
    : on_icon_(std::move(options.on_icon_event)), on_menu_(std::move(options.on_menu_event)) {}

void TrayCallbacks::icon(const TrayIconEvent& event) const noexcept {
  // An unset handler is skipped, as calling an empty std::function would throw.
  if (on_icon_) guarded("icon event", [&] { on_icon_(event); });
}

void TrayCallbacks::click(MouseButton button, int x, int y) const noexcept {
  for (ButtonState state : {ButtonState::Down, ButtonState::Up}) {
    icon(TrayIconEvent{TrayIconEvent::Kind::Click, button, state, x, y});
  }
}

void TrayCallbacks::menu(std::string_view item_id) const noexcept {
  if (on_menu_) guarded("menu event", [&] { on_menu_(item_id); });
}

}  // namespace tol_vane_desktop_lib::shell
