#pragma once
// Checks a packed table against the folder it was packed from.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "manifest/asset_table.hpp"
#include "temp_dir.hpp"

namespace tolvane_test {

// How a web view asks for the file: every byte outside the unreserved set escaped.
inline std::string percent_encoded(std::string_view path) {
  std::string out;
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || std::string_view("/-._~").find(c) != std::string_view::npos) {
      out += c;
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", byte);
      out += escape;
    }
  }
  return out;
}

// Every regular file below `folder` comes out of `table` byte for byte under "/" and its
// relative path, requested percent-encoded; and the table holds nothing else.
inline void expect_table_mirrors_folder(const tol_vane_desktop_lib::manifest::AssetTable& table,
                                        const std::filesystem::path& folder) {
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string path = "/" + entry.path().lexically_relative(folder).generic_string();
    SCOPED_TRACE(path);
    auto found = table.find_asset(percent_encoded(path));
    ASSERT_TRUE(found.ok()) << found.error();
    ASSERT_TRUE(found->has_value());
    const auto& asset = **found;
    EXPECT_EQ(asset.path, path);
    EXPECT_EQ(std::string(asset.bytes.begin(), asset.bytes.end()), read_file(entry.path()));
  }
  EXPECT_EQ(table.entries().size(), files);
}

}  // namespace tolvane_test
