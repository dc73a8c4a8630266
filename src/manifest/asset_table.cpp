#include "manifest/asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>

#include "manifest/url_path.hpp"

namespace tol_vane_desktop_lib::manifest {
namespace {

// A damaged table could claim any size; the page's largest file is a few MiB, so a claim
// beyond this is damage, and refusing it keeps a bad row from exhausting memory.
constexpr std::size_t kLargestAsset = std::size_t{256} << 20;

}  // namespace

Result<Asset> AssetTable::load(const PackedAsset& entry) const {
  const std::string name(entry.path);
  if (entry.offset > blob_.size() || entry.compressed_size > blob_.size() - entry.offset) {
    return err("asset " + name + " lies outside the packed data");
  }
  if (entry.original_size > kLargestAsset) return err("asset " + name + " claims an impossible size");

  std::vector<std::uint8_t> bytes(entry.original_size);
  std::uint8_t no_output = 0;  // the decoder wants a buffer even for an empty file
  std::size_t decoded_size = bytes.size();
  const auto* compressed = reinterpret_cast<const std::uint8_t*>(blob_.data() + entry.offset);
  const BrotliDecoderResult result = BrotliDecoderDecompress(entry.compressed_size, compressed, &decoded_size,
                                                             bytes.empty() ? &no_output : bytes.data());
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != entry.original_size) {
    return err("asset " + name + " is damaged: its packed data does not decompress to " +
               std::to_string(entry.original_size) + " bytes");
  }
  return Asset{name, std::string(entry.content_type), std::move(bytes)};
}

Result<std::optional<Asset>> AssetTable::find_asset(std::string_view url_path) const {
  const auto path = asset_path_from_url(url_path);
  if (!path) return std::optional<Asset>{};
  // A table has a few dozen rows; a scan needs no ordering promise from whoever built it.
  const auto entry =
      std::find_if(entries_.begin(), entries_.end(), [&](const PackedAsset& e) { return e.path == *path; });
  if (entry == entries_.end()) return std::optional<Asset>{};
  auto asset = load(*entry);
  if (!asset) return err(asset.error());
  return std::optional<Asset>(std::move(asset).value());
}

}  // namespace tol_vane_desktop_lib::manifest
