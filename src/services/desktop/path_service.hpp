#pragma once
// plugin:path: path strings and the well-known folders, for the page.
#include "services/service_call.hpp"

namespace tol_vane_desktop_lib::services {

class PathService {
 public:
  // basename {path, ext?}, dirname {path}, extname {path}, is_absolute {path}, join {paths},
  // normalize {path}, resolve {paths}, resolve_directory {directory, path?}.
  void call(ServiceCall call) const;
};

}  // namespace tol_vane_desktop_lib::services
