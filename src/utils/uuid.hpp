#pragma once
#include <string>

namespace tol_vane_desktop_lib::utils {

// A random UUID of version 4 in its usual text form: 36 characters, lower-case hexadecimal,
// hyphens after the 8th, 12th, 16th and 20th digit.
std::string uuid_v4();

}  // namespace tol_vane_desktop_lib::utils
