/*
 * Judges by its name whether a file is binary, and turns the first bytes of a file into the text a
 * preview shows. preview_text decodes the bytes, copies them line by line up to the line limit,
 * and takes the size for its closing note from size_in_mb. It needs the full file size beside the
 * bytes, because the difference tells whether the file was cut. The name check stands apart and
 * opens no file.
 */
#include "workspace/preview.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "utils/text.hpp"
#include "workspace/decode.hpp"
#include "workspace/utf8.hpp"

namespace tol_vane_desktop_lib::workspace {
namespace {

// clang-format off
constexpr std::array<std::string_view, 52> kBinaryExtensions{
    "jpg", "jpeg", "png", "gif", "bmp", "webp", "ico", "svg",          // images
    "mp4", "avi", "mov", "mkv", "wmv", "flv", "webm",                  // video
    "mp3", "wav", "flac", "aac", "ogg", "wma",                         // audio
    "zip", "rar", "7z", "tar", "gz", "bz2", "xz",                      // archives
    "exe", "dll", "so", "dylib", "bin",                                // executables and libraries
    "pdf", "doc", "docx", "xls", "xlsx", "ppt", "pptx",                // documents
    "woff", "woff2", "ttf", "otf", "eot",                              // fonts
    "db", "sqlite", "sqlite3",                                         // databases
    "psd", "ai", "sketch", "fig",                                      // design files
};
// clang-format on

// The last component's name, as a path library sees it: trailing "/" and "." components do not
// count, and a path ending in ".." has none.
std::string_view file_name(std::string_view path) {
  // Each pass drops one trailing "." component: "a/b/." is cut to "a/b", which gives "b". A lone
  // "/" keeps its slash and gives an empty name.
  for (;;) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (last != "." || slash == std::string_view::npos) return last == "." || last == ".." ? "" : last;
    path = path.substr(0, slash);
  }
}

}  // namespace

bool is_binary_file(std::string_view path) {
  const std::string_view name = file_name(path);
  const std::size_t dot = name.rfind('.');
  // A name whose only dot comes first, such as ".png", has no extension.
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view extension = name.substr(dot + 1);
  // lower_case expects valid UTF-8, so other bytes are turned away first.
  if (!utils::is_valid_utf8(extension)) return false;
  const std::string lowered = lower_case(extension);
  return std::find(kBinaryExtensions.begin(), kBinaryExtensions.end(), lowered) != kBinaryExtensions.end();
}

// Counts in tenths and splits off the whole MiB first, since multiplying the full size by ten
// could overflow. 786,432 bytes give 7 tenths and a remainder of exactly half; 7 is odd, so it
// goes up to "0.8". 2,359,296 bytes give 22 tenths and the same half; 22 is even and stays.
std::string size_in_mb(std::uint64_t size) {
  constexpr std::uint64_t kMiB = 1'048'576;
  std::uint64_t tenths = size / kMiB * 10;
  const std::uint64_t rest = size % kMiB * 10;  // below 10 MiB: no overflow
  tenths += rest / kMiB;
  const std::uint64_t remainder = rest % kMiB;
  if (remainder * 2 > kMiB || (remainder * 2 == kMiB && tenths % 2 == 1)) ++tenths;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string preview_text(std::string_view bytes, std::uint64_t size) {
  const bool cut = size > bytes.size();
  const std::string text = decode_text(bytes, cut);

  std::string shown;
  shown.reserve(std::min(text.size(), static_cast<std::size_t>(kPreviewBytes)) + 128);
  std::size_t lines = 0;
  bool more_lines = false;
  std::size_t start = 0;
  while (start < text.size()) {
    // Reached only while text is left, so a file of exactly kPreviewLines lines does not count as
    // cut.
    if (lines == kPreviewLines) {
      more_lines = true;
      break;
    }
    const void* found = std::memchr(text.data() + start, '\n', text.size() - start);
    const std::size_t end =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : text.size();
    std::size_t stop = end;
    // Drops the "\r" of a "\r\n" pair; one at the very end of the text, with no "\n" after it,
    // stays. The test against `start` keeps an empty line from looking at the byte before it.
    if (found && stop > start && text[stop - 1] == '\r') --stop;
    if (lines > 0) shown += '\n';
    shown.append(text, start, stop - start);
    ++lines;
    // After a last line without "\n" this passes the end of the text and stops the loop. "a\nb\n"
    // gives two lines, not a third empty one.
    start = end + 1;
  }

  if (more_lines || size > kPreviewBytes) {
    shown += "\n\n─── 文件预览已截断（原始大小 " + size_in_mb(size) + "MB，显示前 " + std::to_string(lines) +
             " 行）───";
  }
  return shown;
}

}  // namespace tol_vane_desktop_lib::workspace
