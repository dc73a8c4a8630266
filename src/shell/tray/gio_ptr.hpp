#pragma once
// The GIO values the tray owns, beside the shell's common ones, and the GError-to-error-value
// step every tray boundary uses.
#include <gio/gio.h>

#include <memory>
#include <string>
#include <string_view>

#include "shell/gobject_ptr.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::shell {

struct GVariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

struct GDBusNodeInfoUnref {
  void operator()(GDBusNodeInfo* info) const { g_dbus_node_info_unref(info); }
};
using GDBusNodeInfoPtr = std::unique_ptr<GDBusNodeInfo, GDBusNodeInfoUnref>;

// Takes ownership of `error`.
inline Error error_from(std::string_view context, GError* error) {
  const GErrorPtr owned{error};
  return err(std::string{context} + ": " + error_text(owned));
}

}  // namespace tol_vane_desktop_lib::shell
