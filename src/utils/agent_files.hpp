#pragma once
// The page's commands that put agents' pictures and the user's attached files on disk: a download of
// a remote image, and a write of bytes the page holds. Both write only where confine_save_path
// allows, shrink images toward 200 KiB first, and answer the path as the page gave it.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/app_handle.hpp"
#include "framework/args.hpp"
#include "framework/runtime.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::utils {

// The `fileData` argument: a list of byte values, as the page sends it, or the same bytes as
// padded standard Base64 text, which weighs a third of the list.
struct FileBytes {
  std::vector<std::uint8_t> bytes;
};

// An existing file at `save_path` is kept and answered without any download.
Task<Result<std::string>> download_image_to_local(AppHandle& app, std::string url, std::string save_path);

// Files named as images (jpg, jpeg, png, gif, bmp, webp, in any case) are compressed; any other file
// is written as given.
Task<Result<std::string>> save_file_to_local(AppHandle& app, FileBytes file_data, std::string save_path);

}  // namespace tol_vane_desktop_lib::utils

namespace tol_vane_desktop_lib::args {

template <>
struct Decoder<utils::FileBytes> {
  static Result<utils::FileBytes> decode(const Json& value);
};

}  // namespace tol_vane_desktop_lib::args
