#pragma once
// The page's commands that put agents' pictures and the user's attached files on disk: a download of
// a remote image, and a write of bytes the page holds. Both write only where confine_save_path
// allows, shrink images toward 200 KiB first, and answer the path as the page gave it.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/app_handle.hpp"
#include "framework/args.hpp"
#include "framework/runtime.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::utils {

// The `fileData` argument: a list of byte values 0 to 255, as every caller in the page sends it.
// Text (Base64 or any other) is refused as a wrong type.
struct FileBytes {
  std::vector<std::uint8_t> bytes;
};

// However steadily a server trickles its bytes, a download ends by then (the stall limit alone
// never fires while a byte comes every few seconds).
inline constexpr std::chrono::seconds kDownloadDeadline{120};

// An existing file at `save_path` is kept and answered without any download. An address holding a
// control character or a blank is refused before it is printed or fetched.
Task<Result<std::string>> download_image_to_local(AppHandle& app, std::string url, std::string save_path);

// Shortens the deadline for the tests; kDownloadDeadline puts it back.
void set_download_deadline_for_testing(std::chrono::milliseconds deadline);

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
