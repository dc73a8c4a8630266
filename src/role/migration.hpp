#pragma once
// Moves the roles of the old single file <home>/.tol-vane/custom-roles.json (icons under
// role-icons/) into role folders, then puts the file aside as custom-roles.json.backup so that this
// happens once. Progress goes to the console under "[Role Migration]"; a role that fails is
// reported and skipped, and is not tried again.
#include "types/result.hpp"

namespace tol_vane_desktop_lib::role {

// Does its file work on the calling thread. Without an old file nothing is touched or printed.
Result<void> migrate_legacy_roles();

}  // namespace tol_vane_desktop_lib::role
