#pragma once
// JSON as the native side speaks it: keys keep the order they were written in.
#include <nlohmann/json.hpp>

namespace tol_vane_desktop_lib {
using Json = nlohmann::ordered_json;
}
