#pragma once
#include <string_view>

namespace tol_vane_desktop_lib::manifest {

// Logical pixels.
struct WindowSize {
  int width;
  int height;
  bool operator==(const WindowSize&) const = default;
};

// What the shell needs to create a window; settings not listed are the shell's defaults.
struct WindowConfig {
  std::string_view label;
  std::string_view page;  // looked up in the asset table with a leading "/"
  std::string_view title;
  WindowSize size;
  WindowSize min_size;
  bool centered;
};

inline constexpr std::string_view kMainWindowLabel = "main";

// The only window.
inline constexpr WindowConfig kMainWindow{
    .label = kMainWindowLabel,
    .page = "index.html",
    .title = "Tolvane - AIMarnefo",
    .size = {1280, 800},
    .min_size = {800, 600},
    .centered = true,
};

}  // namespace tol_vane_desktop_lib::manifest
