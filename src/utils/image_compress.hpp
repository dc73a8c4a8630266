#pragma once
// Shrinking pictures toward a byte budget before they are written: agents' pictures and the images
// the user attaches both go through here.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "types/result.hpp"

namespace tol_vane_desktop_lib::utils {

// The budget of every picture the page stores: 200 KiB.
inline constexpr std::size_t kImageTargetBytes = 204'800;

// A JPEG, PNG, GIF, WebP or BMP image no larger than `target` comes back byte for byte (once it has
// decoded whole); a larger one comes back as JPEG: re-encoded at falling qualities, then at smaller
// sizes, and at a fifth of its size when nothing fits, whatever that weighs. Prints a
// "[CompressImage]" line for each choice it makes.
Result<std::vector<std::uint8_t>> compress_image_to_target_size(std::span<const std::uint8_t> bytes,
                                                                std::size_t target);

}  // namespace tol_vane_desktop_lib::utils
