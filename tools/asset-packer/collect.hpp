#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "types/result.hpp"

namespace tolvane_asset_packer {

struct PackedFile {
  std::string path;  // "/" and the path below the input folder, bytes as on disk
  std::string content_type;
  std::size_t offset;
  std::size_t compressed_size;
  std::size_t original_size;
};

struct Pack {
  std::vector<PackedFile> files;  // sorted by path
  std::string blob;               // every file's Brotli stream, back to back
};

// Packs every regular file below `input` (or `input` itself when it is a file, as
// "/<name>"). The same input always gives the same bytes.
tol_vane_desktop_lib::Result<Pack> collect(const std::filesystem::path& input);

}  // namespace tolvane_asset_packer
