#include "utils/image_compress.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "utils/vips_image.hpp"

namespace tol_vane_desktop_lib::utils {
namespace {

constexpr std::size_t kPreResizeAbove = 2'097'152;
constexpr std::size_t kGentleLadderUpTo = 1'048'576;
constexpr std::array kGentleQualities{75, 55, 35};
constexpr std::array kFirmQualities{65, 45, 25};
constexpr std::array kScales{0.7f, 0.5f, 0.3f};
constexpr float kLastScale = 0.2f;
constexpr int kResizedQuality = 75;

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// The formats users and agents hand over. The library knows many more (PDF, SVG, anything
// ImageMagick reads), none of which belongs here; BMP only comes through ImageMagick's loader, so
// that loader is taken for BMP bytes alone.
bool is_accepted(std::string_view loader, std::span<const std::uint8_t> bytes) {
  if (loader.starts_with("VipsForeignLoadJpeg") || loader.starts_with("VipsForeignLoadPng") ||
      loader.starts_with("VipsForeignLoadSpng") || loader.starts_with("VipsForeignLoadWebp") ||
      loader.starts_with("VipsForeignLoadNsgif") || loader.starts_with("VipsForeignLoadGif")) {
    return true;
  }
  return loader.starts_with("VipsForeignLoadMagick") && bytes.size() >= 2 && bytes[0] == 'B' &&
         bytes[1] == 'M';
}

// Decoded in full, so that damaged data fails here and not halfway through an encode.
Result<VipsImagePtr> decode(std::span<const std::uint8_t> bytes) {
  const char* loader = vips_foreign_find_load_buffer(bytes.data(), bytes.size());
  if (loader == nullptr || !is_accepted(loader, bytes)) {
    vips_error_clear();
    return err("not a JPEG, PNG, GIF, WebP or BMP image");
  }
  VipsImagePtr lazy(vips_image_new_from_buffer(bytes.data(), bytes.size(), "", "access",
                                               VIPS_ACCESS_SEQUENTIAL, "fail_on", VIPS_FAIL_ON_ERROR,
                                               nullptr));
  if (!lazy) return err(take_vips_error());
  VipsImagePtr decoded(vips_image_copy_memory(lazy.get()));
  if (!decoded) return err(take_vips_error());
  return decoded;
}

// Runs one operation that makes a new image: `operation` gets the place for it and answers the
// library's status.
template <class Operation>
Result<VipsImagePtr> make(Operation operation) {
  VipsImage* out = nullptr;
  if (operation(&out) != 0) return err(take_vips_error());
  return VipsImagePtr(out);
}

// What JPEG can hold: the alpha band dropped as it is (not blended into a background, so the colour
// values stay), CMYK turned into sRGB, and 16-bit samples cut to their top 8 bits.
Result<VipsImagePtr> encodable(VipsImagePtr image) {
  if (vips_image_hasalpha(image.get())) {
    auto opaque = make([&](VipsImage** out) {
      return vips_extract_band(image.get(), out, 0, "n", image->Bands - 1, nullptr);
    });
    if (!opaque) return opaque;
    image = std::move(*opaque);
  }
  if (image->Type == VIPS_INTERPRETATION_CMYK) {
    auto rgb = make([&](VipsImage** out) {
      return vips_colourspace(image.get(), out, VIPS_INTERPRETATION_sRGB, nullptr);
    });
    if (!rgb) return rgb;
    image = std::move(*rgb);
  }
  if (image->BandFmt != VIPS_FORMAT_UCHAR) {
    auto narrow = make([&](VipsImage** out) {
      return vips_cast(image.get(), out, VIPS_FORMAT_UCHAR, "shift", TRUE, nullptr);
    });
    if (!narrow) return narrow;
    const VipsInterpretation plain =
        narrow.value()->Bands >= 3 ? VIPS_INTERPRETATION_sRGB : VIPS_INTERPRETATION_B_W;
    auto retagged = make(
        [&](VipsImage** out) { return vips_copy(narrow->get(), out, "interpretation", plain, nullptr); });
    if (!retagged) return retagged;
    image = std::move(*retagged);
  }
  return image;
}

struct Box {
  int width;
  int height;
};

// The ladder's factors are 32-bit floats and its sizes their products, truncated.
Box scaled(const VipsImage* image, float factor) {
  auto side = [factor](int pixels) {
    return std::max(1, static_cast<int>(static_cast<float>(pixels) * factor));
  };
  return {side(image->Xsize), side(image->Ysize)};
}

// Lanczos3 to the largest size of the image's own proportions that fits in `box`.
Result<VipsImagePtr> resize_to_fit(VipsImage* image, Box box) {
  const double ratio =
      std::min(static_cast<double>(box.width) / image->Xsize, static_cast<double>(box.height) / image->Ysize);
  const long width = std::max(1L, std::lround(image->Xsize * ratio));
  const long height = std::max(1L, std::lround(image->Ysize * ratio));
  return make([&](VipsImage** out) {
    return vips_resize(image, out, static_cast<double>(width) / image->Xsize, "vscale",
                       static_cast<double>(height) / image->Ysize, "kernel", VIPS_KERNEL_LANCZOS3, nullptr);
  });
}

Result<std::vector<std::uint8_t>> encode_jpeg(VipsImage* image, int quality) {
  void* buffer = nullptr;
  std::size_t length = 0;
  if (vips_jpegsave_buffer(image, &buffer, &length, "Q", quality, "strip", TRUE, nullptr) != 0) {
    return err(take_vips_error());
  }
  const auto* begin = static_cast<const std::uint8_t*>(buffer);
  std::vector<std::uint8_t> bytes(begin, begin + length);
  g_free(buffer);
  return bytes;
}

Result<std::vector<std::uint8_t>> resized_jpeg(VipsImage* image, Box box) {
  auto resized = resize_to_fit(image, box);
  if (!resized) return err(resized.error());
  return encode_jpeg(resized->get(), kResizedQuality);
}

std::string dimensions(Box box) { return std::to_string(box.width) + "x" + std::to_string(box.height); }

// The image the ladders start from: the decoded one, or for very large inputs a copy shrunk toward
// the budget, held in memory because every rung encodes it again.
Result<VipsImagePtr> working_image(VipsImagePtr decoded, std::size_t input_size, std::size_t target) {
  auto image = encodable(std::move(decoded));
  if (!image || input_size <= kPreResizeAbove) return image;
  const float factor =
      std::clamp(std::sqrt(static_cast<float>(target) / static_cast<float>(input_size)), 0.3f, 0.8f);
  const Box box = scaled(image->get(), factor);
  say("[CompressImage] Large image detected, pre-resizing to " + dimensions(box));
  auto resized = resize_to_fit(image->get(), box);
  if (!resized) return resized;
  VipsImagePtr held(vips_image_copy_memory(resized->get()));
  if (!held) return err(take_vips_error());
  return held;
}

}  // namespace

Result<std::vector<std::uint8_t>> compress_image_to_target_size(std::span<const std::uint8_t> bytes,
                                                                std::size_t target) {
  if (auto started = start_vips(); !started) return err("Failed to decode image: " + started.error());
  auto decoded = decode(bytes);
  if (!decoded) return err("Failed to decode image: " + decoded.error());
  if (bytes.size() <= target) return std::vector<std::uint8_t>(bytes.begin(), bytes.end());

  auto working = working_image(std::move(*decoded), bytes.size(), target);
  if (!working) return err("Failed to encode image: " + working.error());
  VipsImage* image = working->get();

  for (const int quality : bytes.size() <= kGentleLadderUpTo ? kGentleQualities : kFirmQualities) {
    auto encoded = encode_jpeg(image, quality);
    if (!encoded) return err("Failed to encode image: " + encoded.error());
    if (encoded->size() <= target) {
      say("[CompressImage] Compressed with quality " + std::to_string(quality) + ": " +
          std::to_string(encoded->size()) + " bytes");
      return encoded;
    }
  }
  // Each rung scales the working image itself, never the previous rung's result.
  for (const float factor : kScales) {
    const Box box = scaled(image, factor);
    auto encoded = resized_jpeg(image, box);
    if (!encoded) return err("Failed to encode resized image: " + encoded.error());
    if (encoded->size() <= target) {
      say("[CompressImage] Resized to " + dimensions(box) + ": " + std::to_string(encoded->size()) +
          " bytes");
      return encoded;
    }
  }
  const Box box = scaled(image, kLastScale);
  auto encoded = resized_jpeg(image, box);
  if (!encoded) return err("Failed to encode final image: " + encoded.error());
  say("[CompressImage] Final size (" + dimensions(box) + "): " + std::to_string(encoded->size()) + " bytes");
  return encoded;
}

}  // namespace tol_vane_desktop_lib::utils
