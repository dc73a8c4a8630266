#pragma once
// UTF-8 text as the workspace commands need it: names and previews for the page.
#include <cstdint>
#include <string>
#include <string_view>

namespace tol_vane_desktop_lib::workspace {

// Appends one code point (at most U+10FFFF, no surrogate) as UTF-8.
inline void append_utf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// `bytes` with every maximal invalid subsequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Unicode lower case of valid UTF-8, by the C.UTF-8 locale's mapping plus the one unconditional
// full mapping it lacks (U+0130 to "i" and U+0307). Final sigma is not special-cased.
std::string lower_case(std::string_view text);

}  // namespace tol_vane_desktop_lib::workspace
