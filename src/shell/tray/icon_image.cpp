/*
 * Decodes the icon bytes into a pixbuf and converts that into the pixmap list a panel reads. For
 * the list, the image is scaled to each panel size, its pixels are reordered to A, R, G, B, and
 * each result is added to one variant builder. An image whose longer side is not a panel size is
 * also added unscaled.
 */
#include "shell/tray/icon_image.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace tol_vane_desktop_lib::shell {

namespace {

constexpr std::array kPanelSizes{16, 22, 24, 32, 48};

// Scales the longer side to `size` and keeps the shape.
GObjectPtr<GdkPixbuf> fit_square(GdkPixbuf* image, int size) {
  const int width = gdk_pixbuf_get_width(image);
  const int height = gdk_pixbuf_get_height(image);
  // A 64x32 image at size 16 has scale 0.25 and becomes 16x8.
  const double scale = static_cast<double>(size) / std::max(width, height);
  // At least one pixel, as gdk-pixbuf cannot make an empty image: 100x1 at size 16 gives a height
  // of 0.16, which rounds to 0 and is raised to 1.
  const int scaled_width = std::max(1, static_cast<int>(std::lround(width * scale)));
  const int scaled_height = std::max(1, static_cast<int>(std::lround(height * scale)));
  return GObjectPtr<GdkPixbuf>{
      gdk_pixbuf_scale_simple(image, scaled_width, scaled_height, GDK_INTERP_BILINEAR)};
}

void add_pixmap(GVariantBuilder* builder, GdkPixbuf* image) {
  const std::vector<std::uint8_t> pixels = argb32_network_order(image);
  // The bytes are copied into the variant, so the vector may go afterwards. "@ay" then takes over
  // the floating value.
  GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, pixels.data(), pixels.size(), 1);
  g_variant_builder_add(builder, "(ii@ay)", gdk_pixbuf_get_width(image), gdk_pixbuf_get_height(image), bytes);
}

}  // namespace

Result<GObjectPtr<GdkPixbuf>> decode_icon(const std::vector<std::uint8_t>& png) {
  if (png.empty()) return err("the icon image is empty");
  GObjectPtr<GdkPixbufLoader> loader{gdk_pixbuf_loader_new()};
  GError* error = nullptr;
  const bool written = gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), &error);
  // A loader must be closed even after a failed write, and only one error can be kept.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &error : nullptr);
  if (!written || !closed) return error_from("the icon image cannot be read", error);
  GdkPixbuf* image = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (image == nullptr) return err("the icon image cannot be read");
  // The loader owns its pixbuf; the extra reference keeps the image alive once the loader is freed
  // on return.
  return GObjectPtr<GdkPixbuf>{GDK_PIXBUF(g_object_ref(image))};
}

std::vector<std::uint8_t> argb32_network_order(GdkPixbuf* image) {
  const int width = gdk_pixbuf_get_width(image);
  const int height = gdk_pixbuf_get_height(image);
  const int stride = gdk_pixbuf_get_rowstride(image);
  const int channels = gdk_pixbuf_get_n_channels(image);
  const bool has_alpha = gdk_pixbuf_get_has_alpha(image);
  const guint8* rows = gdk_pixbuf_read_pixels(image);

  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    // Source rows may be padded, so each starts at a multiple of the stride, not where the last
    // pixel ended.
    const guint8* pixel = rows + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x, pixel += channels) {
      // Without an alpha channel the pixel counts as opaque. With one, R, G, B, A bytes 1, 2, 3, 4
      // come out as 4, 1, 2, 3.
      out.push_back(has_alpha ? pixel[3] : std::uint8_t{0xff});
      out.push_back(pixel[0]);
      out.push_back(pixel[1]);
      out.push_back(pixel[2]);
    }
  }
  return out;
}

GVariant* icon_pixmaps(GdkPixbuf* image) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
  for (int size : kPanelSizes) {
    GObjectPtr<GdkPixbuf> scaled = fit_square(image, size);
    // A size that could not be scaled is left out; the others still go in.
    if (scaled) add_pixmap(&builder, scaled.get());
  }
  // The longer side decides: 64x64 adds an entry of its own, 32x20 does not because 32 is in the
  // list.
  const int own = std::max(gdk_pixbuf_get_width(image), gdk_pixbuf_get_height(image));
  if (std::find(kPanelSizes.begin(), kPanelSizes.end(), own) == kPanelSizes.end()) {
    add_pixmap(&builder, image);
  }
  return g_variant_builder_end(&builder);
}

}  // namespace tol_vane_desktop_lib::shell
