#pragma once
// The tray icon. No toolkit types here.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "types/result.hpp"

namespace tol_vane_desktop_lib::shell {

struct TrayMenuItem {
  std::string id;
  std::string text;
  bool enabled = true;
};

enum class MouseButton { Left, Right, Middle };
enum class ButtonState { Up, Down };

struct TrayIconEvent {
  enum class Kind { Click, DoubleClick, Enter, Move, Leave };
  Kind kind = Kind::Click;
  MouseButton button = MouseButton::Left;
  ButtonState state = ButtonState::Up;
  int x = 0;
  int y = 0;
};

struct TrayOptions {
  std::string id;
  std::string title;
  std::string tooltip;
  std::vector<std::uint8_t> icon_png;
  std::vector<TrayMenuItem> menu;
  bool menu_on_left_click = false;
  std::function<void(const TrayIconEvent&)> on_icon_event;
  std::function<void(std::string_view item_id)> on_menu_event;
};

class Tray {
 public:
  // On the GTK main thread, after gtk_init.
  static Result<std::unique_ptr<Tray>> create(TrayOptions options);
  virtual ~Tray();
  virtual bool uses_status_notifier() const = 0;
  // Whether the icon is on screen now: a panel draws the item, or a tray embedded the classic
  // icon. On the GTK main thread.
  virtual bool shown() const = 0;
};

}  // namespace tol_vane_desktop_lib::shell
