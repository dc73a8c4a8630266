#pragma once
// What a file preview may show: which files are text, how much of them, and how a cut is noted.
#include <cstdint>
#include <string>
#include <string_view>

namespace tol_vane_desktop_lib::workspace {

inline constexpr std::uint64_t kPreviewBytes = 524'288;    // 512 KiB read at most
inline constexpr std::size_t kPreviewLines = 5'000;        // lines shown at most
inline constexpr std::uint64_t kBase64Bytes = 10'485'760;  // 10 MiB: larger files are refused

// True when the extension of the last component, lower-cased, names an image, media, archive,
// executable, office document, font, database or design file.
bool is_binary_file(std::string_view path);

// `size` in MiB with one decimal, rounded half to even: 2,359,296 bytes give "2.2".
std::string size_in_mb(std::uint64_t size);

// The preview of a file of `size` bytes from its first `bytes`: decoded, at most kPreviewLines
// lines joined with "\n", and a closing note when the file or its lines were cut.
std::string preview_text(std::string_view bytes, std::uint64_t size);

}  // namespace tol_vane_desktop_lib::workspace
