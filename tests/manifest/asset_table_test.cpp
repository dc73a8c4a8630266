/*
 * Looks up packed files in an AssetTable built from a fixture folder and checks what comes back
 * for good, odd and damaged input. One test compares the table with the folder, one runs request
 * texts through find_asset, and one changes a copy of a single entry and expects an error.
 * find_asset has three outcomes that callers must tell apart: a file, nothing found, and an error
 * for an entry that cannot be unpacked.
 */
#include "manifest/asset_table.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "table_mirror.hpp"

namespace tol_vane_desktop_lib::manifest::packed {
AssetTable fixture_page_assets();  // packed from tests/manifest/fixture-page
}

namespace tol_vane_desktop_lib::manifest {
namespace {

TEST(AssetTable, EveryFixtureFileComesBackUnchanged) {
  tolvane_test::expect_table_mirrors_folder(packed::fixture_page_assets(), TOLVANE_FIXTURE_PAGE_DIR);
}

TEST(AssetTable, RequestsFindTheirFile) {
  struct Case {
    std::string_view request;
    std::optional<std::string_view> path;  // nullopt: not found
    std::string_view content_type = {};
  };
  // Query and fragment are cut off before percent signs are decoded, so "?bad=%zz" does no harm.
  // Decoding turns "/100%25.txt" into "/100%.txt", and both letter cases of the hex digits work.
  // The last two requests need a strict reader of hex digits, since a general number parser might
  // take "-1".
  const std::vector<Case> cases = {
      {"/index.html", "/index.html", "text/html; charset=utf-8"},
      {"index.html", "/index.html", "text/html; charset=utf-8"},  // the window's page
      {"/index.html?v=2", "/index.html", "text/html; charset=utf-8"},
      {"/index.html#root", "/index.html", "text/html; charset=utf-8"},
      {"/index.html?bad=%zz", "/index.html", "text/html; charset=utf-8"},
      {"/static/js/app.js", "/static/js/app.js", "text/javascript; charset=utf-8"},
      {"/static/css/app.css", "/static/css/app.css", "text/css; charset=utf-8"},
      {"/%E4%BA%8C%E7%BB%B4%E7%A0%81.jpg", "/二维码.jpg", "image/jpeg"},
      {"/%e4%ba%8c%e7%bb%b4%e7%a0%81.jpg", "/二维码.jpg", "image/jpeg"},
      {"/二维码.jpg", "/二维码.jpg", "image/jpeg"},
      {"/read%20me.txt", "/read me.txt", "text/plain; charset=utf-8"},
      {"/empty.txt", "/empty.txt", "text/plain; charset=utf-8"},
      {"/100%25.txt", "/100%.txt", "text/plain; charset=utf-8"},
      {"/missing.js", std::nullopt},
      {"/", std::nullopt},
      {"", std::nullopt},
      {"/INDEX.HTML", std::nullopt},
      {"/index.html/", std::nullopt},
      {"/static/../index.html", std::nullopt},  // a table, not a file system
      {"/%E4%BA%8C%E7%BB%B4%E7%A0%81.jp", std::nullopt},
      {"/%E4%BA%8", std::nullopt},
      {"/%", std::nullopt},
      {"/100%.txt", std::nullopt},  // a bare "%" is malformed, not itself
      {"/index.html%", std::nullopt},
      {"/index.html%2", std::nullopt},
      {"/%G0index.html", std::nullopt},
      {"/%-1index.html", std::nullopt},
  };
  const AssetTable table = packed::fixture_page_assets();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.request));
    auto found = table.find_asset(c.request);
    ASSERT_TRUE(found.ok()) << found.error();
    // A missing file and a malformed request are both a successful result with nothing in it;
    // errors are kept for damaged entries.
    ASSERT_EQ(found->has_value(), c.path.has_value());
    if (!c.path) continue;
    EXPECT_EQ((*found)->path, *c.path);
    EXPECT_EQ((*found)->content_type, c.content_type);
  }
}

TEST(AssetTable, DamagedEntryIsAnErrorNotACrash) {
  const AssetTable fixture = packed::fixture_page_assets();
  // The entry to damage is found by its path, so the test does not depend on the order of the
  // packed files.
  const auto index = std::find_if(fixture.entries().begin(), fixture.entries().end(),
                                  [](const PackedAsset& e) { return e.path == "/index.html"; });
  ASSERT_NE(index, fixture.entries().end());

  struct Case {
    std::string_view name;
    std::function<void(PackedAsset&)> damage;
    std::string_view blob = {};  // empty: the fixture's own blob
  };
  // The wrap-around case needs a range check that does not simply add: offset 100 plus the largest
  // size_t gives 99, which would seem to lie inside the blob. The wrong original sizes leave the
  // stream whole, so they show only when the unpacked length is compared with the entry.
  const std::vector<Case> cases = {
      {"offset past the end", [&](PackedAsset& e) { e.offset = fixture.blob().size() + 1; }},
      {"size past the end", [&](PackedAsset& e) { e.compressed_size = fixture.blob().size(); }},
      {"size wraps around", [](PackedAsset& e) { e.compressed_size = std::size_t(-1); }},
      {"original size too small", [](PackedAsset& e) { e.original_size -= 1; }},
      {"original size too large", [](PackedAsset& e) { e.original_size += 1; }},
      {"original size absurd", [](PackedAsset& e) { e.original_size = std::size_t(-1); }},
      {"stream cut short", [](PackedAsset& e) { e.compressed_size /= 2; }},
      {"not a Brotli stream",
       [](PackedAsset& e) {
         // Path and content type are kept, so the lookup still finds the entry and the failure
         // comes from its data.
         e = {e.path, e.content_type, 0, 20, 64};
       },
       "\xff\xfe this is no Brotli stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    // A fresh copy for each case, so one damage does not add to the next and the fixture stays as
    // it is.
    PackedAsset entry = *index;
    c.damage(entry);
    // entry is declared before the table built on its address, and so outlives it.
    const AssetTable damaged({&entry, 1}, c.blob.empty() ? fixture.blob() : c.blob);
    auto found = damaged.find_asset("/index.html");
    ASSERT_FALSE(found.ok());
    // The error has to name the file, so that a damaged entry can be told from the others.
    EXPECT_NE(found.error().find("/index.html"), std::string::npos) << found.error();
  }
}

}  // namespace
}  // namespace tol_vane_desktop_lib::manifest
