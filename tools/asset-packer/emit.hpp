#pragma once
#include <filesystem>
#include <string_view>

#include "collect.hpp"
#include "types/result.hpp"

namespace tolvane_asset_packer {

// The blob as it is, for the assembler to include.
tol_vane_desktop_lib::Result<void> write_blob(const std::filesystem::path& out, const Pack& pack);

// Assembly that places the blob in read-only data as the C symbol `<symbol>_blob`.
tol_vane_desktop_lib::Result<void> write_blob_assembly(const std::filesystem::path& out,
                                                       std::string_view symbol,
                                                       const std::filesystem::path& blob);

// C++ defining `tol_vane_desktop_lib::manifest::packed::<symbol>()`, the table over the blob.
tol_vane_desktop_lib::Result<void> write_table_source(const std::filesystem::path& out,
                                                      std::string_view symbol, const Pack& pack);

}  // namespace tolvane_asset_packer
