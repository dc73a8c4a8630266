#pragma once
// libvips for the image routines: started once per process, its images owned by a unique_ptr, its
// error buffer turned into a text. Only image code includes this header.
#include <vips/vips.h>

#include <memory>
#include <string>

#include "types/result.hpp"

namespace tol_vane_desktop_lib::utils {

struct VipsImageUnref {
  void operator()(VipsImage* image) const { g_object_unref(image); }
};
using VipsImagePtr = std::unique_ptr<VipsImage, VipsImageUnref>;

// Starts libvips on the first call from any thread; every later call answers the same outcome.
Result<void> start_vips();

// The library's error messages (lines joined with "; "), cleared for the next operation.
// The buffer is shared by all threads, so the text may name another thread's failure; it is only
// ever shown after our own prefix.
std::string take_vips_error();

}  // namespace tol_vane_desktop_lib::utils
