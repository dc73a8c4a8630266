#pragma once
// The page (and the window icon) as the executable carries them: Brotli-compressed files
// packed back to back at build time, and a table saying where each one lies.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "types/result.hpp"

namespace tol_vane_desktop_lib::manifest {

// One row of a packed table, as the asset packer writes it.
struct PackedAsset {
  std::string_view path;  // begins with "/"; UTF-8 as the file was named on disk
  std::string_view content_type;
  std::size_t offset;  // into the table's blob
  std::size_t compressed_size;
  std::size_t original_size;
};

// A file taken out of the table, decompressed.
struct Asset {
  std::string path;
  std::string content_type;
  std::vector<std::uint8_t> bytes;
};

// A view over a packed table; it owns nothing, the packed data lives for the whole process.
class AssetTable {
 public:
  AssetTable() = default;
  constexpr AssetTable(std::span<const PackedAsset> entries, std::string_view blob)
      : entries_(entries), blob_(blob) {}

  std::span<const PackedAsset> entries() const { return entries_; }
  std::string_view blob() const { return blob_; }

  // `url_path` is the path part of a request: percent-escapes are decoded and a query or
  // fragment is ignored; a path without the leading "/" is taken from the root.
  // Not found (also for a malformed escape): nullopt. A damaged entry: an error.
  Result<std::optional<Asset>> find_asset(std::string_view url_path) const;

  Result<Asset> load(const PackedAsset& entry) const;

 private:
  std::span<const PackedAsset> entries_;
  std::string_view blob_;
};

}  // namespace tol_vane_desktop_lib::manifest
