/*
 * Packs a folder, or a single file, into one blob of Brotli streams laid end to end, with a table
 * telling where each lies. The sources are listed and sorted first, then read, compressed and
 * appended one by one. The first failure ends the run with its error text, so no partial pack is
 * returned.
 */
#include "collect.hpp"

#include <brotli/encode.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "manifest/content_type.hpp"

namespace tolvane_asset_packer {
namespace fs = std::filesystem;
using tol_vane_desktop_lib::err;
using tol_vane_desktop_lib::Result;

namespace {

// The strongest setting: packing runs once per page build, serving decompresses quickly.
constexpr int kQuality = 11;
// The largest window of the standard Brotli format.
constexpr int kWindowBits = 24;

struct Source {
  std::string path;
  fs::path file;
};

// With input `site`, the file `site/js/app.js` gets the path "/js/app.js". Links to files are
// included, but the walk does not enter linked folders.
Result<std::vector<Source>> list_sources(const fs::path& input) {
  std::error_code ec;
  if (fs::is_regular_file(input, ec)) return std::vector<Source>{{"/" + input.filename().string(), input}};
  if (!fs::is_directory(input, ec)) return err(input.string() + " is neither a folder nor a file");

  std::vector<Source> sources;
  for (auto it = fs::recursive_directory_iterator(input, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    sources.push_back({"/" + it->path().lexically_relative(input).generic_string(), it->path()});
  }
  // A failed step also turns the iterator into the end iterator, so only `ec` tells a broken walk
  // from a finished one.
  if (ec) return err("cannot list " + input.string() + ": " + ec.message());
  // Directory order differs between file systems; byte order of the paths does not.
  std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.path < b.path; });
  return sources;
}

Result<std::string> read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return err("cannot open " + file.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return err("cannot read " + file.string());
  return bytes;
}

Result<std::string> compress(const std::string& bytes, const std::string& path) {
  // Zero means the bound overflowed; empty input still gives a positive bound.
  std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
  if (size == 0) return err(path + " is too large to compress");
  std::string out(size, '\0');
  // `size` goes in as the buffer's capacity and comes back as the bytes written, hence the
  // `resize` below.
  const bool done = BrotliEncoderCompress(kQuality, kWindowBits, BROTLI_MODE_GENERIC, bytes.size(),
                                          reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                                          reinterpret_cast<std::uint8_t*>(out.data())) == BROTLI_TRUE;
  if (!done) return err("cannot compress " + path);
  out.resize(size);
  return out;
}

}  // namespace

Result<Pack> collect(const fs::path& input) {
  auto sources = list_sources(input);
  if (!sources) return err(sources.error());
  Pack pack;
  for (const Source& source : *sources) {
    auto bytes = read_bytes(source.file);
    if (!bytes) return err(bytes.error());
    auto compressed = compress(*bytes, source.path);
    if (!compressed) return err(compressed.error());
    // The offset is the blob's length before the append, so this must come first: streams of 100
    // and 40 bytes get offsets 0 and 100.
    pack.files.push_back({source.path,
                          std::string(tol_vane_desktop_lib::manifest::content_type_for(source.path)),
                          pack.blob.size(), compressed->size(), bytes->size()});
    pack.blob += *compressed;
  }
  return pack;
}

}  // namespace tolvane_asset_packer
